#include "engine/filestore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace korvanne {

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxPlainFileName) return false;
    if (name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string FileName::Text() const {
    if (folder.empty()) return name;
    return (fs::path(folder) / name).string();
}

FileName ChosenFile(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos) return FileName(path);
    std::string folder(path.substr(0, slash));
    if (folder.empty()) folder = "/";   // a name at the root
    return FileName(std::move(folder), std::string(path.substr(slash + 1)));
}

DirectoryFileStore::DirectoryFileStore(std::string baseDir) : base_(std::move(baseDir)) {}

std::optional<std::string> DirectoryFileStore::Resolve(const FileName& name) const {
    if (!IsPlainFileName(name.name)) return std::nullopt;
    // A chosen folder is the player's: relative, it is taken from the base
    // directory as the dialogs name it.
    fs::path dir(base_);
    if (!name.folder.empty()) {
        const fs::path chosen(name.folder);
        dir = chosen.is_absolute() ? chosen : dir / chosen;
    }
    const fs::path p = dir / name.name;
    const std::string wanted = LowerCase(name.name);
    std::error_code ec;
    if (fs::exists(p, ec)) return p.string();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (LowerCase(it->path().filename().string()) == wanted) return it->path().string();
    }
    return p.string();
}

std::string DirectoryFileStore::ReadPath(const FileName& name) const {
    const auto resolved = Resolve(name);
    if (!resolved) return name.Text();
    std::error_code ec;
    const fs::path whole = fs::absolute(*resolved, ec);
    return (ec ? fs::path(*resolved) : whole).lexically_normal().string();
}

bool DirectoryFileStore::Exists(const FileName& name) {
    std::string unused;
    if (!FinishInterruptedWrite(name, unused)) return false;
    const auto path = Resolve(name);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

bool FileStore::Write(const FileName& name, const void* data, std::size_t size, std::string& error) {
    const FileWrite one{name, data, size};
    WriteFailure failure;
    return WriteAll(std::span<const FileWrite>(&one, 1), failure, error);
}

namespace {

// A file refused for its length is not read at all.
std::string TooLong(std::uintmax_t size, std::size_t maxBytes) {
    return "is too long: " + std::to_string(size) + " bytes where a file of its kind holds at most " +
           std::to_string(maxBytes);
}

// What stands at a path instead of a regular file, in words.
std::string NotARegularFile(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false when the close reports a lost write.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteWhole(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool IsTagLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A temporary file's name: the target's name (cut so that the whole fits
// in 255 bytes), its write's tag and ".part".
std::string TemporaryName(const std::string& target, const std::string& tag) {
    constexpr std::size_t kKept = kMaxPlainFileName - 7;
    std::string base = target.size() > kKept ? target.substr(0, kKept) : target;
    return base + "." + tag + ".part";
}

// Six letters or digits, different at each call.
std::string TemporaryTag(std::random_device& random) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string tag(6, 'x');
    for (char& c : tag) c = kLetters[random() % (sizeof kLetters - 1)];
    return tag;
}

// A temporary file beside the target, under a name made for this write:
// created exclusively, so that nothing planted under a temporary name (a
// link, a file) is followed or written over.  It is created with 0666, of
// which the umask takes its share, as any new file of the player's; when
// it is to replace a file, it takes that file's permissions.
std::optional<std::string> CreateTemporary(const fs::path& target, int& fd) {
    const std::string base = target.filename().string();
    struct stat old {};
    const bool replacing = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = (target.parent_path() / TemporaryName(base, TemporaryTag(random))).string();
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        if (replacing && ::fchmod(fd, old.st_mode & 0777) != 0) {
            ::close(fd);
            ::unlink(path.c_str());
            fd = -1;
            return std::nullopt;
        }
        return path;
    }
    fd = -1;
    return std::nullopt;
}

// Looks at what stands at a path: true for a regular file; otherwise says
// what it is, or that nothing is there.
bool LooksRegular(const std::string& path, struct stat& st, std::string& error) {
    if (::stat(path.c_str(), &st) != 0) {
        error = errno == ENOENT || errno == ENOTDIR ? kFileNotFound : "cannot be read";
        return false;
    }
    // Only a regular file is opened: a pipe or a device could block the
    // open or the read, a folder has no bytes of its own.
    if (!S_ISREG(st.st_mode)) {
        error = NotARegularFile(st.st_mode);
        return false;
    }
    return true;
}

// Reads a regular file from its first byte, at most maxBytes bytes.  The
// memory taken is what is read, never what the file claims: a file that
// grows while it is read still gives no more than the bound.  With
// refuseLonger, a file that turns out longer than the bound is refused.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, bool refuseLonger,
                     std::vector<u8>& out, std::string& error) {
    struct stat st {};
    if (!LooksRegular(path, st, error)) return false;
    if (refuseLonger && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        error = TooLong(static_cast<std::uintmax_t>(st.st_size), maxBytes);
        return false;
    }
    // What was looked at may have been swapped since: the open does not
    // wait, and the opened file is looked at again.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        error = "cannot be opened";
        return false;
    }
    if (::fstat(fd.get(), &st) != 0) {
        error = "cannot be read";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotARegularFile(st.st_mode);
        return false;
    }
    std::vector<u8> bytes(static_cast<std::size_t>(
        std::min<std::uintmax_t>(static_cast<std::uintmax_t>(std::max<off_t>(st.st_size, 0)), maxBytes)));
    std::size_t got = 0;
    while (got < maxBytes) {
        if (got == bytes.size())
            bytes.resize(std::min(maxBytes, std::max<std::size_t>(bytes.size() * 2, 4096)));
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot be read";
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (refuseLonger && got == maxBytes) {
        u8 more = 0;
        ssize_t n = 0;
        do n = ::read(fd.get(), &more, 1);
        while (n < 0 && errno == EINTR);
        if (n != 0) {
            error = n > 0 ? "grew while it was read beyond the " + std::to_string(maxBytes) +
                                " bytes a file of its kind holds"
                          : "cannot be read";
            return false;
        }
    }
    bytes.resize(got);
    out = std::move(bytes);
    return true;
}

// What the system says of an error, from a small letter ("permission
// denied").
std::string SystemWords(int err) {
    std::string why = std::generic_category().message(err);
    if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    return why;
}

}  // namespace

bool IsRegularFileOfAtMost(const std::string& path, std::size_t maxBytes, std::string& error) {
    struct stat st {};
    if (!LooksRegular(path, st, error)) return false;
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        error = TooLong(static_cast<std::uintmax_t>(st.st_size), maxBytes);
        return false;
    }
    return true;
}

bool ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::vector<u8>& out,
                     std::string& error) {
    return ReadRegularFile(path, maxBytes, true, out, error);
}

bool MakeFolder(const std::string& path, std::string& reason) {
    std::error_code made;
    fs::create_directories(path, made);
    std::error_code looked;
    if (!made && fs::is_directory(path, looked)) return true;
    reason = made ? SystemWords(made.value()) : "it is there and is not a folder";
    return false;
}

bool DirectoryFileStore::Read(const FileName& name, std::size_t maxBytes, std::vector<u8>& out,
                              std::string& error) {
    if (!FinishInterruptedWrite(name, error)) return false;
    const auto resolved = Resolve(name);
    if (!resolved) {
        error = kNotPlainName;
        return false;
    }
    return ReadRegularFile(*resolved, maxBytes, false, out, error);
}

namespace {

// The folder of a resolved path ("." for a bare name).
fs::path FolderOfPath(const fs::path& p) {
    fs::path dir = p.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

// Whether an entry of a folder is a temporary file of a write of the target
// (of any write: any tag), names compared without regard to case.
bool IsTemporaryOf(const std::string& entryLower, const std::string& targetLower) {
    const std::string probe = TemporaryName(targetLower, "xxxxxx");
    if (entryLower.size() != probe.size()) return false;
    const std::size_t tagAt = probe.size() - 11;   // ".XXXXXX.part": the tag after the dot
    if (entryLower.compare(0, tagAt, probe, 0, tagAt) != 0) return false;
    if (entryLower.compare(tagAt + 6, 5, ".part") != 0) return false;
    return std::all_of(entryLower.begin() + static_cast<std::ptrdiff_t>(tagAt),
                       entryLower.begin() + static_cast<std::ptrdiff_t>(tagAt + 6), IsTagLetter);
}

// Makes what was written in a folder (files created, renamed or removed)
// stay there when the machine stops.
void SyncFolder(int dirFd, const fs::path& dir) {
    if (dirFd >= 0) {
        ::fsync(dirFd);
        return;
    }
    Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// A folder held by one write (or one finishing of a journal) at a time,
// among every game and tool on the machine: no other write removes this
// write's temporary files as left over, nor finishes its journal while it
// renames.  The lock goes with the descriptor, also at a kill.
class FolderLock {
public:
    explicit FolderLock(const fs::path& dir)
        : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_.get() >= 0) {
            int r = 0;
            do r = ::flock(fd_.get(), LOCK_EX);
            while (r != 0 && errno == EINTR);
        }
    }
    int fd() const { return fd_.get(); }

private:
    Descriptor fd_;
};

// The journal: "KVWJ1\n", the number of files (one byte), then for each file
// in the order of its renaming its write's tag (six letters or digits),
// the length of its name (one byte) and the name; last the FNV-1a sum of
// everything before it (four bytes, low byte first).  Nothing else: a
// journal is read only when it is exactly that.
constexpr char kJournalMagic[] = "KVWJ1\n";
constexpr std::size_t kJournalMagicBytes = sizeof kJournalMagic - 1;
constexpr std::size_t kMaxJournalBytes =
    kJournalMagicBytes + 1 + kMaxFilesOfOneWrite * (6 + 1 + kMaxPlainFileName) + 4;

struct JournalEntry {
    std::string tag;
    std::string name;
};

u32 Fnv1a(const std::vector<u8>& bytes, std::size_t n) {
    u32 h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    return h;
}

std::vector<u8> EncodeJournal(const std::vector<JournalEntry>& entries) {
    std::vector<u8> out(kJournalMagic, kJournalMagic + kJournalMagicBytes);
    out.push_back(static_cast<u8>(entries.size()));
    for (const JournalEntry& e : entries) {
        out.insert(out.end(), e.tag.begin(), e.tag.end());
        out.push_back(static_cast<u8>(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const u32 sum = Fnv1a(out, out.size());
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<u8>(sum >> (8 * k)));
    return out;
}

// The journal's files, or nothing when the bytes are not a whole journal
// of plain names of its folder.
std::optional<std::vector<JournalEntry>> DecodeJournal(const std::vector<u8>& bytes) {
    if (bytes.size() < kJournalMagicBytes + 1 + 4 || bytes.size() > kMaxJournalBytes) return std::nullopt;
    if (std::memcmp(bytes.data(), kJournalMagic, kJournalMagicBytes) != 0) return std::nullopt;
    const std::size_t body = bytes.size() - 4;
    u32 sum = 0;
    for (int k = 0; k < 4; ++k) sum |= static_cast<u32>(bytes[body + static_cast<std::size_t>(k)]) << (8 * k);
    if (sum != Fnv1a(bytes, body)) return std::nullopt;
    std::size_t at = kJournalMagicBytes;
    const std::size_t count = bytes[at++];
    if (count == 0 || count > kMaxFilesOfOneWrite) return std::nullopt;
    std::vector<JournalEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        if (body - at < 7) return std::nullopt;
        JournalEntry e;
        e.tag.assign(reinterpret_cast<const char*>(bytes.data() + at), 6);
        at += 6;
        const std::size_t length = bytes[at++];
        if (body - at < length) return std::nullopt;
        e.name.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
        if (!std::all_of(e.tag.begin(), e.tag.end(), IsTagLetter)) return std::nullopt;
        if (!IsPlainFileName(e.name) || LowerCase(e.name) == LowerCase(kWriteJournalName)) return std::nullopt;
        entries.push_back(std::move(e));
    }
    if (at != body) return std::nullopt;
    return entries;
}

// Finishes the write the folder's journal records, the folder being held:
// renames every temporary file it names that is still there over its file,
// in the journal's order, then removes the journal.  A journal that is not
// a whole one of plain names is removed unread (a write that was killed
// while it made its journal had renamed nothing yet), and so is a link
// standing under its name; anything else there is left alone.  False when
// a rename fails: the journal stays, and `unfinished` holds the lower-case
// names of its files.
bool FinishJournal(const fs::path& dir, int dirFd, std::vector<std::string>& unfinished, std::string& why) {
    const fs::path journal = dir / kWriteJournalName;
    struct stat st {};
    if (::lstat(journal.c_str(), &st) != 0) return true;
    if (S_ISLNK(st.st_mode)) {
        ::unlink(journal.c_str());
        return true;
    }
    if (!S_ISREG(st.st_mode)) return true;
    std::vector<u8> bytes;
    {
        Descriptor fd(::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
        bytes.resize(kMaxJournalBytes + 1);
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    const auto entries = DecodeJournal(bytes);
    if (!entries) {
        ::unlink(journal.c_str());
        SyncFolder(dirFd, dir);
        return true;
    }
    for (const JournalEntry& e : *entries) {
        const fs::path temp = dir / TemporaryName(e.name, e.tag);
        // Only a regular file of the write is put in place: a link planted
        // under a temporary name is never moved over a file of the game.
        if (::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::rename(temp.c_str(), (dir / e.name).c_str()) != 0) {
            why = e.name + ": " + SystemWords(errno);
            for (const JournalEntry& u : *entries) unfinished.push_back(LowerCase(u.name));
            return false;
        }
    }
    SyncFolder(dirFd, dir);
    ::unlink(journal.c_str());
    SyncFolder(dirFd, dir);
    return true;
}

}  // namespace

bool DirectoryFileStore::FinishInterruptedWrite(const FileName& name, std::string& error) {
    const auto resolved = Resolve(name);
    if (!resolved) return true;
    const fs::path dir = FolderOfPath(fs::path(*resolved));
    struct stat st {};
    // Most often there is none, and the folder is not held for a look.
    if (::lstat((dir / kWriteJournalName).c_str(), &st) != 0) return true;
    FolderLock lock(dir);
    std::vector<std::string> unfinished;
    std::string why;
    if (FinishJournal(dir, lock.fd(), unfinished, why)) return true;
    const std::string wanted = LowerCase(fs::path(*resolved).filename().string());
    if (std::find(unfinished.begin(), unfinished.end(), wanted) == unfinished.end()) return true;
    error = "was being written when a program stopped, and that write cannot be finished (" + why + ")";
    return false;
}

bool DirectoryFileStore::WriteAll(std::span<const FileWrite> files, WriteFailure& failure,
                                  std::string& error) {
    failure = {};
    struct Pending {
        fs::path dir;
        std::string name;   // as the folder spells it
        std::string tag;
        fs::path Target() const { return dir / name; }
        fs::path Temporary() const { return dir / TemporaryName(name, tag); }
    };
    struct Folder {
        fs::path dir;
        std::string key;                 // the folder as the system finds it
        std::vector<std::size_t> files;  // in the order of the write
    };
    std::vector<Pending> pending(files.size());
    std::vector<Folder> folders;
    for (std::size_t i = 0; i < files.size(); ++i) {
        failure.failed = i;
        const auto resolved = Resolve(files[i].name);
        if (!resolved || LowerCase(files[i].name.name) == LowerCase(kWriteJournalName)) {
            error = kNotPlainName;
            return false;
        }
        const fs::path p(*resolved);
        Pending& f = pending[i];
        f.dir = FolderOfPath(p);
        f.name = p.filename().string();
        std::error_code ec;
        std::string key = fs::weakly_canonical(f.dir, ec).string();
        if (ec) key = f.dir.lexically_normal().string();
        auto at = std::find_if(folders.begin(), folders.end(), [&](const Folder& d) { return d.key == key; });
        if (at == folders.end()) at = folders.insert(folders.end(), Folder{f.dir, key, {}});
        at->files.push_back(i);
        if (at->files.size() > kMaxFilesOfOneWrite) {
            error = "is one file too many for one write into its folder";
            return false;
        }
    }
    auto stop = [&](WriteStep step) {
        if (!stopAfter || !stopAfter(step)) return false;
        error = "was stopped";
        return true;
    };

    // Each folder is held for the whole write, in one order for every
    // write, so that two writes never wait on each other.
    std::vector<std::size_t> lockOrder(folders.size());
    for (std::size_t k = 0; k < folders.size(); ++k) lockOrder[k] = k;
    std::sort(lockOrder.begin(), lockOrder.end(),
              [&](std::size_t a, std::size_t b) { return folders[a].key < folders[b].key; });
    std::vector<std::unique_ptr<FolderLock>> locks(folders.size());
    for (std::size_t k : lockOrder) locks[k] = std::make_unique<FolderLock>(folders[k].dir);

    // A write a kill interrupted there is finished first, and the
    // temporary files left of these names are removed.
    for (std::size_t k = 0; k < folders.size(); ++k) {
        const Folder& d = folders[k];
        std::vector<std::string> unfinished;
        std::string why;
        if (!FinishJournal(d.dir, locks[k]->fd(), unfinished, why)) {
            failure.failed = d.files.front();
            error = "cannot be written: an interrupted write into its folder cannot be finished (" + why + ")";
            return false;
        }
        std::vector<std::string> targets;
        for (std::size_t i : d.files) targets.push_back(LowerCase(pending[i].name));
        std::error_code ec;
        std::vector<fs::path> leftovers;
        for (fs::directory_iterator it(d.dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string entry = LowerCase(it->path().filename().string());
            for (const std::string& t : targets)
                if (IsTemporaryOf(entry, t)) leftovers.push_back(it->path());
        }
        for (const fs::path& p : leftovers) ::unlink(p.c_str());
    }

    // The folders are put in place one after the other, the first file's
    // last: a write whose first file is seen new is seen new whole.
    std::vector<std::size_t> order;
    for (std::size_t k = 1; k < folders.size(); ++k) order.push_back(k);
    order.push_back(0);
    // Nothing is left behind by a write that fails before it is decided:
    // no temporary file, and no file that was not there before.
    std::vector<fs::path> created;
    auto takeBack = [&] {
        for (const Pending& f : pending)
            if (!f.tag.empty()) ::unlink(f.Temporary().c_str());
        for (const fs::path& p : created) ::unlink(p.c_str());
    };

    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileWrite& f = files[i];
        failure.failed = i;
        int raw = -1;
        auto temp = CreateTemporary(pending[i].Target(), raw);
        if (!temp) {
            takeBack();
            error = "cannot be created";
            return false;
        }
        const std::string tempName = fs::path(*temp).filename().string();
        pending[i].tag = tempName.substr(tempName.size() - 11, 6);
        Descriptor fd(raw);
        const std::size_t half = f.size / 2;
        bool ok = WriteWhole(fd.get(), f.data, half);
        if (ok && stop(WriteStep::TemporaryHalfWritten)) return false;
        ok = ok && WriteWhole(fd.get(), static_cast<const char*>(f.data) + half, f.size - half);
        ok = ok && ::fsync(fd.get()) == 0;
        ok = fd.Close() && ok;
        if (!ok) {
            takeBack();
            error = "could not be written completely";
            return false;
        }
        if (stop(WriteStep::TemporaryWritten)) return false;
    }
    // A folder standing under a file's name would stop the write halfway.
    for (std::size_t i = 0; i < files.size(); ++i) {
        struct stat st {};
        if (::lstat(pending[i].Target().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            takeBack();
            failure.failed = i;
            error = "could not replace the old file";
            return false;
        }
    }

    std::vector<std::string> replaced;
    for (std::size_t step = 0; step < order.size(); ++step) {
        const Folder& d = folders[order[step]];
        const int dirFd = locks[order[step]]->fd();
        const bool journaled = d.files.size() > 1;
        const fs::path journal = d.dir / kWriteJournalName;
        if (journaled) {
            std::vector<JournalEntry> entries;
            for (std::size_t i : d.files) entries.push_back({pending[i].tag, pending[i].name});
            const std::vector<u8> bytes = EncodeJournal(entries);
            Descriptor fd(::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            const bool opened = fd.get() >= 0;
            // Something that is no journal of this store's (a folder, a
            // pipe) left standing under the journal's name stays there.
            const std::string why = opened            ? "it cannot be written whole"
                                    : errno == EEXIST ? std::string("something else stands under its name")
                                                      : SystemWords(errno);
            const std::size_t half = bytes.size() / 2;
            bool ok = opened && WriteWhole(fd.get(), bytes.data(), half);
            if (ok && stop(WriteStep::JournalHalfWritten)) return false;
            ok = ok && WriteWhole(fd.get(), bytes.data() + half, bytes.size() - half);
            ok = ok && ::fsync(fd.get()) == 0;
            ok = opened && fd.Close() && ok;
            if (!ok) {
                if (opened) ::unlink(journal.c_str());
                takeBack();
                failure.failed = d.files.front();
                failure.changed = std::move(replaced);
                error = "could not be written: the journal of the write cannot be made in its folder (" + why + ")";
                return false;
            }
            // The temporary files and the journal are on the disk before
            // the first rename.
            SyncFolder(dirFd, d.dir);
            if (stop(WriteStep::JournalWritten)) return false;
        }
        for (std::size_t i : d.files) {
            struct stat st {};
            const bool existed = ::lstat(pending[i].Target().c_str(), &st) == 0;
            if (::rename(pending[i].Temporary().c_str(), pending[i].Target().c_str()) != 0) {
                failure.failed = i;
                error = "could not replace the old file";
                if (journaled) {
                    // Decided: the journal and the files still to rename
                    // stay for the next read or write of the folder.
                    for (std::size_t k = step + 1; k < order.size(); ++k)
                        for (std::size_t j : folders[order[k]].files) ::unlink(pending[j].Temporary().c_str());
                    failure.finishedLater = true;
                } else {
                    takeBack();
                }
                failure.changed = std::move(replaced);
                return false;
            }
            if (existed)
                replaced.push_back(files[i].name.Text());
            else
                created.push_back(pending[i].Target());
            pending[i].tag.clear();
            if (stop(WriteStep::Renamed)) return false;
        }
        SyncFolder(dirFd, d.dir);
        if (journaled) {
            ::unlink(journal.c_str());
            SyncFolder(dirFd, d.dir);
            if (stop(WriteStep::JournalRemoved)) return false;
        }
    }
    return true;
}

LayeredFileStore::LayeredFileStore(std::string shippedDir, std::string ownDir)
    : shipped_(std::move(shippedDir)), own_(std::move(ownDir)) {}

bool LayeredFileStore::Read(const FileName& name, std::size_t maxBytes, std::vector<u8>& out,
                            std::string& error) {
    // Whatever stands under the name in the run's own folder is the file,
    // even a folder or a pipe: its write would go there, so its read must
    // not come from elsewhere.
    // A write into the run's folder that a kill interrupted is finished
    // before the name is looked for there.
    if (!own_.FinishInterruptedWrite(name, error)) return false;
    const auto own = own_.Resolve(name);
    std::error_code ec;
    if (own && fs::exists(*own, ec)) return own_.Read(name, maxBytes, out, error);
    return shipped_.Read(name, maxBytes, out, error);
}

bool LayeredFileStore::WriteAll(std::span<const FileWrite> files, WriteFailure& failure,
                                std::string& error) {
    return own_.WriteAll(files, failure, error);
}

bool LayeredFileStore::Exists(const FileName& name) {
    return own_.Exists(name) || shipped_.Exists(name);
}

std::string LayeredFileStore::ReadPath(const FileName& name) const {
    const auto own = own_.Resolve(name);
    std::error_code ec;
    return own && fs::exists(*own, ec) ? own_.ReadPath(name) : shipped_.ReadPath(name);
}

std::string LayeredFileStore::WritePath(const FileName& name) const { return own_.WritePath(name); }

namespace {

// The key of a memory file: "folder/name" for a file of a chosen folder.
std::string MemoryName(const FileName& name) {
    return name.folder.empty() ? name.name : name.folder + "/" + name.name;
}

std::string MemoryKey(const FileName& name) { return LowerCase(MemoryName(name)); }

}  // namespace

bool MemoryFileStore::Read(const FileName& name, std::size_t maxBytes, std::vector<u8>& out,
                           std::string& error) {
    if (!IsPlainFileName(name.name)) {
        error = kNotPlainName;
        return false;
    }
    auto it = files_.find(MemoryKey(name));
    if (it == files_.end()) {
        error = kFileNotFound;
        return false;
    }
    if (!failReadsOf.empty() && it->second.name.find(failReadsOf) != std::string::npos) {
        error = "cannot be read";
        return false;
    }
    const std::vector<u8>& bytes = it->second.bytes;
    out.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), maxBytes)));
    return true;
}

bool MemoryFileStore::WriteAll(std::span<const FileWrite> files, WriteFailure& failure,
                               std::string& error) {
    failure = {};
    writes += static_cast<int>(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileName& name = files[i].name;
        failure.failed = i;
        if (!IsPlainFileName(name.name)) {
            error = kNotPlainName;
            return false;
        }
        if (!failWritesOf.empty() && MemoryName(name).find(failWritesOf) != std::string::npos) {
            error = "could not be written completely";
            return false;
        }
    }
    for (const FileWrite& f : files) {
        const u8* p = static_cast<const u8*>(f.data);
        auto it = files_.find(MemoryKey(f.name));
        if (it == files_.end())
            files_[MemoryKey(f.name)] = Entry{MemoryName(f.name), std::vector<u8>(p, p + f.size)};
        else
            it->second.bytes.assign(p, p + f.size);
    }
    return true;
}

bool MemoryFileStore::Exists(const FileName& name) {
    return IsPlainFileName(name.name) && files_.count(MemoryKey(name)) > 0;
}

void MemoryFileStore::Put(std::string_view name, std::vector<u8> bytes) {
    files_[LowerCase(name)] = Entry{std::string(name), std::move(bytes)};
}

void MemoryFileStore::Remove(std::string_view name) { files_.erase(LowerCase(name)); }

const std::vector<u8>* MemoryFileStore::Get(std::string_view name) const {
    auto it = files_.find(LowerCase(name));
    return it == files_.end() ? nullptr : &it->second.bytes;
}

std::vector<std::string> MemoryFileStore::Names() const {
    std::vector<std::string> out;
    for (const auto& [k, e] : files_) out.push_back(e.name);
    return out;
}

}  // namespace korvanne
