#pragma once

#include "TSLIntegrationHelperJetBrains.h"

// The same for Android Studio, whose products live under
// $XDG_CONFIG_HOME/Google.
class TSLIntegrationHelperAndroidStudio : public TSLIntegrationHelperJetBrains
{
public:
    QString baseApplicationSupportURL() const override;
};
