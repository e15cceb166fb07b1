// A second process for the settings tests: writes one value into a settings
// file the way the application does, then exits.
// Usage: pl_user_defaults_writer FILE KEY VALUE
#include "PLUserDefaults.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4)
        return 2;
    PLUserDefaults defaults(arguments.at(1));
    defaults.setObject(arguments.at(3), arguments.at(2));
    defaults.synchronize();
    return 0;
}
