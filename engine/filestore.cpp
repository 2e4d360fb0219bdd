#include "engine/filestore.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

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

bool DirectoryFileStore::Exists(const FileName& name) {
    const auto path = Resolve(name);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

bool DirectoryFileStore::Read(const FileName& name, std::vector<u8>& out, std::string& error) {
    const auto resolved = Resolve(name);
    if (!resolved) {
        error = kNotPlainName;
        return false;
    }
    const std::string& path = *resolved;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = "not found";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff len = in.tellg();
    in.seekg(0, std::ios::beg);
    if (len < 0) {
        error = "cannot be read";
        return false;
    }
    out.assign(static_cast<std::size_t>(len), 0);
    if (len > 0 && !in.read(reinterpret_cast<char*>(out.data()), len)) {
        error = "cannot be read";
        return false;
    }
    return true;
}

bool DirectoryFileStore::Write(const FileName& name, const void* data, std::size_t size,
                               std::string& error) {
    const auto resolved = Resolve(name);
    if (!resolved) {
        error = kNotPlainName;
        return false;
    }
    const fs::path target(*resolved);
    fs::path temp = target;
    temp += ".part";
    {
        std::FILE* f = std::fopen(temp.string().c_str(), "wb");
        if (!f) {
            error = "cannot be created";
            return false;
        }
        bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
        ok = (std::fflush(f) == 0) && ok;
        ok = (std::fclose(f) == 0) && ok;
        if (!ok) {
            std::error_code ec;
            fs::remove(temp, ec);
            error = "could not be written completely";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        error = "could not replace the old file";
        return false;
    }
    return true;
}

LayeredFileStore::LayeredFileStore(std::string shippedDir, std::string ownDir)
    : shipped_(std::move(shippedDir)), own_(std::move(ownDir)) {}

bool LayeredFileStore::Read(const FileName& name, std::vector<u8>& out, std::string& error) {
    if (own_.Exists(name)) return own_.Read(name, out, error);
    return shipped_.Read(name, out, error);
}

bool LayeredFileStore::Write(const FileName& name, const void* data, std::size_t size,
                             std::string& error) {
    return own_.Write(name, data, size, error);
}

bool LayeredFileStore::Exists(const FileName& name) {
    return own_.Exists(name) || shipped_.Exists(name);
}

namespace {

// The key of a memory file: "folder/name" for a file of a chosen folder.
std::string MemoryKey(const FileName& name) {
    return LowerCase(name.folder.empty() ? name.name : name.folder + "/" + name.name);
}

}  // namespace

bool MemoryFileStore::Read(const FileName& name, std::vector<u8>& out, std::string& error) {
    if (!IsPlainFileName(name.name)) {
        error = kNotPlainName;
        return false;
    }
    auto it = files_.find(MemoryKey(name));
    if (it == files_.end()) {
        error = "not found";
        return false;
    }
    out = it->second.bytes;
    return true;
}

bool MemoryFileStore::Write(const FileName& name, const void* data, std::size_t size,
                            std::string& error) {
    ++writes;
    if (!IsPlainFileName(name.name)) {
        error = kNotPlainName;
        return false;
    }
    const std::string shown = name.folder.empty() ? name.name : name.folder + "/" + name.name;
    if (!failWritesOf.empty() && shown.find(failWritesOf) != std::string::npos) {
        error = "could not be written completely";
        return false;
    }
    const u8* p = static_cast<const u8*>(data);
    std::string key = LowerCase(shown);
    auto it = files_.find(key);
    if (it == files_.end())
        files_[key] = Entry{shown, std::vector<u8>(p, p + size)};
    else
        it->second.bytes.assign(p, p + size);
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
