// Small file systems of a test's own: a tmpfs of a few kilobytes mounted on a folder of the test
// when it runs as root, to fill up or to make read-only. Root ignores file permissions, so only
// a read-only mount stops its writes; without root a folder is made read-only by its mode.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class TScratchMount {
public:
    TScratchMount() = default;
    TScratchMount(const TScratchMount&) = delete;
    TScratchMount& operator=(const TScratchMount&) = delete;
    // Unmounted even when the test failed half-way (lazily, should a file still be open).
    ~TScratchMount()
    {
        if (FMounted)
            ::umount2(FPath.constData(), MNT_DETACH);
        else if (FChmodded)
            ::chmod(FPath.constData(), 0755);
    }

    static bool IsRoot() { return ::geteuid() == 0; }

    // Mounts a tmpfs of Size ("64k") on Folder, which is created. Empty on success, otherwise
    // why it could not (not root, mount refused).
    std::string MountTmpfs(const QString& Folder, const char* Size)
    {
        if (!IsRoot())
            return "a tmpfs can only be mounted as root";
        if (!QDir().mkpath(Folder))
            return "cannot create " + Folder.toStdString();
        FPath = QFile::encodeName(Folder);
        FOptions = QByteArray("size=") + Size + ",mode=0755";
        if (::mount("tmpfs", FPath.constData(), "tmpfs", MS_NOSUID | MS_NODEV, FOptions.constData())
            != 0)
            return std::string("mount -t tmpfs failed: ") + std::strerror(errno);
        FMounted = true;
        return {};
    }

    // Makes Folder read-only for this process: a read-only remount of its tmpfs when it is one
    // (root), else mode 0555 (not root). Empty on success, otherwise why it could not.
    std::string MakeReadOnly(const QString& Folder)
    {
        if (FMounted) {
            if (::mount(nullptr, FPath.constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                    FOptions.constData())
                != 0)
                return std::string("remount,ro failed: ") + std::strerror(errno);
            return {};
        }
        if (IsRoot())
            return "root writes into any folder: mount a tmpfs first";
        FPath = QFile::encodeName(Folder);
        if (::chmod(FPath.constData(), 0555) != 0)
            return std::string("chmod failed: ") + std::strerror(errno);
        FChmodded = true;
        return {};
    }

    // Fills the file system of Folder with the file "filler" until no byte more fits.
    static void FillUp(const QString& Folder)
    {
        QFile filler(QDir(Folder).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size()) { }
        while (filler.write("f", 1) == 1) { }
    }

private:
    QByteArray FPath;
    QByteArray FOptions;
    bool FMounted = false;
    bool FChmodded = false;
};
