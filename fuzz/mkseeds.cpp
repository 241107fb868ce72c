// Writes the seed inputs of every fuzz target: mkseeds BUILD_FOLDER SOURCE_FOLDER OUT_FOLDER
// gives OUT_FOLDER/<target>/<seed>.
#include "fuzz/entries.h"
#include "fuzz/seeds.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

// Makes one folder for each target and writes its seeds there as files of raw bytes. The run stops
// with status 1 at the first target that has no seeds or the first file that cannot be written in
// full, so a target added without seeds is noticed. Files of an earlier run that no seed name
// matches stay where they are.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkseeds BUILD_FOLDER SOURCE_FOLDER OUT_FOLDER\n");
        return 2;
    }
    // Set before the application object exists, since Qt chooses its platform plug-in while that
    // is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FuzzSetUp();
    for (const TFuzzTarget& target : FuzzTargets()) {
        const QString folder = QString("%1/%2").arg(argv[3], target.Name);
        QDir().mkpath(folder);
        const std::vector<TFuzzSeed> seeds = FuzzSeeds(target.Name, argv[1], argv[2]);
        if (seeds.empty()) {
            std::fprintf(stderr, "no seeds for %s\n", target.Name);
            return 1;
        }
        for (const TFuzzSeed& seed : seeds) {
            QFile file(folder + "/" + QString::fromStdString(seed.Name));
            if (!file.open(QIODevice::WriteOnly)
                || file.write(reinterpret_cast<const char*>(seed.Data.data()),
                       static_cast<qint64>(seed.Data.size()))
                    != static_cast<qint64>(seed.Data.size())) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                return 1;
            }
        }
        std::printf("%s: %zu seeds\n", target.Name, seeds.size());
    }
    return 0;
}
