// FileExists, DeleteFileQuietly and crash-safe replacing of files.
#include "platform/files.h"

#include "platform/ansi.h"
#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char SaveInfix[] = ".save";
const char SaveSuffix[] = ".tmp";
constexpr size_t SaveDigits = 8;

// A file descriptor closed when it goes out of scope.
class TFd {
public:
    explicit TFd(int Fd = -1)
        : FFd(Fd)
    {
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() { Close(); }
    int Get() const { return FFd; }
    void Reset(int Fd)
    {
        Close();
        FFd = Fd;
    }
    int Release()
    {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }
    int Close()
    {
        const int r = FFd >= 0 ? ::close(FFd) : 0;
        FFd = -1;
        return r;
    }

private:
    int FFd;
};

// The file a save really replaces: the end of a chain of symbolic links, so the link stays.
QByteArray SaveTarget(const AnsiString& FileName)
{
    QFileInfo info(AnsiToQString(FileName));
    for (int i = 0; i < 16 && info.isSymLink(); ++i)
        info = QFileInfo(info.symLinkTarget());
    return QFile::encodeName(info.filePath());
}

void SplitPath(const QByteArray& Path, QByteArray& Folder, QByteArray& Name)
{
    const qsizetype slash = Path.lastIndexOf('/');
    Folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : Path.left(slash);
    Name = Path.mid(slash + 1);
}

bool SameFile(const struct stat& A, const struct stat& B)
{
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Syncs the folder so that a rename in it survives a power loss. File systems that cannot sync
// a folder say so with EINVAL; the rename itself is done by then either way.
void SyncFolder(const QByteArray& Folder)
{
    TFd dir(::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

bool WriteAll(int Fd, const char* Data, size_t Size)
{
    while (Size > 0) {
        const ssize_t n = ::write(Fd, Data, Size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        Data += n;
        Size -= static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void RaiseWriteError(const AnsiString& FileName, int Error)
{
    throw EWriteError(Format("Cannot write file %s: %s", FileName, std::strerror(Error)));
}

// Removes the stale temporaries of Name in Folder.
void RemoveStaleSavesIn(const QByteArray& Folder, const QByteArray& Name)
{
    DIR* dir = ::opendir(Folder.constData());
    if (!dir)
        return;
    const AnsiString target(Name.constData(), static_cast<size_t>(Name.size()));
    std::vector<QByteArray> found;
    while (const dirent* entry = ::readdir(dir))
        if (IsSaveTemporaryOf(entry->d_name, target))
            found.emplace_back(Folder + '/' + entry->d_name);
    ::closedir(dir);
    for (const QByteArray& path : found) {
        TFd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat held { };
        struct stat named { };
        // A save in progress holds its temporary locked until it has renamed it.
        if (fd.Get() < 0 || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0
            || ::fstat(fd.Get(), &held) != 0 || !S_ISREG(held.st_mode))
            continue;
        if (::lstat(path.constData(), &named) == 0 && SameFile(held, named))
            ::unlink(path.constData());
    }
}

} // namespace

bool FileExists(const AnsiString& Name)
{
    return !Name.empty() && QFileInfo(AnsiToQString(Name)).isFile();
}

void DeleteFileQuietly(const AnsiString& Name)
{
    if (FileExists(Name))
        QFile::remove(AnsiToQString(Name));
}

bool IsSaveTemporaryOf(const AnsiString& Entry, const AnsiString& Target)
{
    const size_t infix = sizeof SaveInfix - 1;
    const size_t suffix = sizeof SaveSuffix - 1;
    if (Target.empty() || Entry.size() != Target.size() + infix + SaveDigits + suffix
        || Entry.compare(0, Target.size(), Target) != 0
        || Entry.compare(Target.size(), infix, SaveInfix) != 0
        || Entry.compare(Entry.size() - suffix, suffix, SaveSuffix) != 0)
        return false;
    for (size_t i = Target.size() + infix; i < Entry.size() - suffix; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(Entry[i]))
            || std::isupper(static_cast<unsigned char>(Entry[i])))
            return false;
    return true;
}

void RemoveStaleSaves(const AnsiString& FileName)
{
    QByteArray folder, name;
    SplitPath(SaveTarget(FileName), folder, name);
    if (!name.isEmpty())
        RemoveStaleSavesIn(folder, name);
}

void WriteFileSafely(const AnsiString& FileName, const void* Data, size_t Size)
{
    const QByteArray target = SaveTarget(FileName);
    QByteArray folder, name;
    SplitPath(target, folder, name);
    if (name.isEmpty())
        throw EFCreateError(Format("Cannot create file %s", FileName));
    RemoveStaleSavesIn(folder, name);

    struct stat old { };
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || ::access(target.constData(), W_OK) != 0))
        throw EFCreateError(Format("Cannot create file %s", FileName));

    QByteArray temp;
    TFd fd;
    for (int attempt = 0; fd.Get() < 0; ++attempt) {
        // From the system, not a generator whose state a forked process would share.
        char digits[SaveDigits + 1];
        std::snprintf(digits, sizeof digits, "%08x", QRandomGenerator::system()->generate());
        temp = folder + '/' + name + SaveInfix + digits + SaveSuffix;
        TFd created(::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (created.Get() < 0) {
            if (errno == EEXIST && attempt < 100)
                continue;
            throw EFCreateError(Format("Cannot create file %s", FileName));
        }
        // A clean-up of another process may have taken the new name between the creation and
        // the lock: then the name no longer leads to this file and another one is made.
        struct stat held { };
        struct stat named { };
        if (::flock(created.Get(), LOCK_EX) == 0 && ::fstat(created.Get(), &held) == 0
            && ::lstat(temp.constData(), &named) == 0 && SameFile(held, named))
            fd.Reset(created.Release());
    }

    auto fail = [&](int Error) {
        fd.Close();
        ::unlink(temp.constData());
        RaiseWriteError(FileName, Error);
    };
    if (exists)
        ::fchmod(fd.Get(), old.st_mode & 07777);
    if (!WriteAll(fd.Get(), static_cast<const char*>(Data), Size) || ::fsync(fd.Get()) != 0)
        fail(errno);
    if (::rename(temp.constData(), target.constData()) != 0)
        fail(errno);
    // The lock is given up only now, so no clean-up takes the file before it has its name.
    fd.Close();
    SyncFolder(folder);
}
