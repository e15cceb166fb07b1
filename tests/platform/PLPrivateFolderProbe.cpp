// The second process of the private-folder tests: makes this process's
// private folders (through a link or copy of the file it is given) and then
// ends the way it is told, or sweeps the folders of ended processes.
//   probe copy FILE     prints the link or copy, or "error: <text>", and ends normally
//   probe hold FILE     prints it, then holds its folders until standard input closes
//   probe kill FILE     prints it, then dies by SIGKILL
//   probe sweep         prints each folder it removed
#include "PLPrivateTemporaryDirectory.h"
#include "PLTemporaryCopy.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    if (command == QLatin1String("sweep")) {
        for (const QString &folder : PLPrivateTemporaryDirectory::removeFoldersOfEndedInstances())
            std::printf("%s\n", qUtf8Printable(folder));
        return 0;
    }
    const QString source = arguments.value(2);
    PLError error;
    const QString copy = PLTemporaryCopy::linkOrCopy(source, QFileInfo(source).fileName(), &error);
    if (copy.isEmpty())
        std::printf("error: %s\n", qUtf8Printable(error.localizedDescription()));
    else
        std::printf("%s\n", qUtf8Printable(copy));
    std::fflush(stdout);
    if (command == QLatin1String("hold")) {
        std::string line;
        while (std::getline(std::cin, line)) { }
    } else if (command == QLatin1String("kill")) {
        std::raise(SIGKILL);
    }
    return 0;
}
