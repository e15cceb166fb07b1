#include "TGILibrarySetUp.h"

#include <git2.h>

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace TGILibrarySetUp {

// libgit2 looks for ".gitconfig" in its global search path (HOME by
// default); a GIT_CONFIG_GLOBAL file of that name is found through its
// folder. The system configuration is left out as git leaves it out when told to.
static void followGitConfigurationVariables()
{
    const QString global = qEnvironmentVariable("GIT_CONFIG_GLOBAL");
    if (!global.isEmpty()) {
        const QFileInfo file(global);
        const QString folder = file.fileName() == QLatin1String(".gitconfig") ? file.absolutePath() : QString();
        git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_GLOBAL,
                         folder.isEmpty() ? "" : QFile::encodeName(folder).constData());
        git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_XDG, "");
    }
    const QByteArray noSystem = qgetenv("GIT_CONFIG_NOSYSTEM").toLower();
    if (!noSystem.isEmpty() && noSystem != "0" && noSystem != "false" && noSystem != "no")
        git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_SYSTEM, "");
}

bool setUp()
{
    if (git_libgit2_init() < 0)
        return false;
    git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 1);
    // git checks an object's content against its name only when asked (fsck); checking it on
    // every read hashes each commit and tree a history walk reads, a fifth of the walk's time.
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    const char *extensions[] = {"worktreeconfig"};
    git_libgit2_opts(GIT_OPT_SET_EXTENSIONS, extensions, size_t(1));
    followGitConfigurationVariables();
    return true;
}

} // namespace TGILibrarySetUp
