#include "engine/filestore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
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
    constexpr std::size_t kKept = kMaxPlainFileName - 7;   // ".XXXXXX.part" fits in 255
    std::string base = target.filename().string();
    if (base.size() > kKept) base.resize(kKept);
    struct stat old {};
    const bool replacing = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = (target.parent_path() / (base + "." + TemporaryTag(random) + ".part")).string();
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
    reason = made ? made.message() : "it is there and is not a folder";
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return false;
}

bool DirectoryFileStore::Read(const FileName& name, std::size_t maxBytes, std::vector<u8>& out,
                              std::string& error) {
    const auto resolved = Resolve(name);
    if (!resolved) {
        error = kNotPlainName;
        return false;
    }
    return ReadRegularFile(*resolved, maxBytes, false, out, error);
}

bool DirectoryFileStore::WriteAll(std::span<const FileWrite> files, WriteFailure& failure,
                                  std::string& error) {
    struct Pending {
        fs::path target;
        std::string temp;
    };
    std::vector<Pending> pending;
    // Nothing is left behind by a write that fails.
    auto removeTemporaries = [&](std::size_t from) {
        for (std::size_t k = from; k < pending.size(); ++k) ::unlink(pending[k].temp.c_str());
    };
    failure = {};
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileWrite& f = files[i];
        failure.failed = i;
        const auto resolved = Resolve(f.name);
        if (!resolved) {
            removeTemporaries(0);
            error = kNotPlainName;
            return false;
        }
        int raw = -1;
        auto temp = CreateTemporary(fs::path(*resolved), raw);
        if (!temp) {
            removeTemporaries(0);
            error = "cannot be created";
            return false;
        }
        pending.push_back({fs::path(*resolved), *temp});
        Descriptor fd(raw);
        bool ok = WriteWhole(fd.get(), f.data, f.size);
        ok = fd.Close() && ok;
        if (!ok) {
            removeTemporaries(0);
            error = "could not be written completely";
            return false;
        }
    }
    // Every file is whole: only now are the old ones replaced.  A rename
    // that fails takes back the files that were not there before.
    std::vector<std::size_t> created;
    std::vector<std::string> replaced;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        struct stat st {};
        const bool existed = ::lstat(pending[i].target.c_str(), &st) == 0;
        if (::rename(pending[i].temp.c_str(), pending[i].target.c_str()) != 0) {
            removeTemporaries(i);
            for (std::size_t k : created) ::unlink(pending[k].target.c_str());
            failure.failed = i;
            failure.changed = std::move(replaced);
            error = "could not replace the old file";
            return false;
        }
        if (existed)
            replaced.push_back(files[i].name.Text());
        else
            created.push_back(i);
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
