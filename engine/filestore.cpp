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

DirectoryFileStore::DirectoryFileStore(std::string baseDir) : base_(std::move(baseDir)) {}

std::string DirectoryFileStore::Resolve(std::string_view name) const {
    fs::path p(name);
    if (p.is_relative()) p = fs::path(base_) / p;
    fs::path dir = p.parent_path();
    if (dir.empty()) dir = ".";
    std::string wanted = LowerCase(p.filename().string());
    std::error_code ec;
    if (fs::exists(p, ec)) return p.string();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (LowerCase(it->path().filename().string()) == wanted) return it->path().string();
    }
    return p.string();
}

bool DirectoryFileStore::Exists(std::string_view name) {
    std::error_code ec;
    return fs::is_regular_file(Resolve(name), ec);
}

bool DirectoryFileStore::Read(std::string_view name, std::vector<u8>& out, std::string& error) {
    std::string path = Resolve(name);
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

bool DirectoryFileStore::Write(std::string_view name, const void* data, std::size_t size,
                               std::string& error) {
    fs::path target(Resolve(name));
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

bool LayeredFileStore::Read(std::string_view name, std::vector<u8>& out, std::string& error) {
    if (own_.Exists(name)) return own_.Read(name, out, error);
    return shipped_.Read(name, out, error);
}

bool LayeredFileStore::Write(std::string_view name, const void* data, std::size_t size,
                             std::string& error) {
    return own_.Write(name, data, size, error);
}

bool LayeredFileStore::Exists(std::string_view name) {
    return own_.Exists(name) || shipped_.Exists(name);
}

bool MemoryFileStore::Read(std::string_view name, std::vector<u8>& out, std::string& error) {
    auto it = files_.find(LowerCase(name));
    if (it == files_.end()) {
        error = "not found";
        return false;
    }
    out = it->second.bytes;
    return true;
}

bool MemoryFileStore::Write(std::string_view name, const void* data, std::size_t size,
                            std::string& error) {
    ++writes;
    if (!failWritesOf.empty() && std::string(name).find(failWritesOf) != std::string::npos) {
        error = "could not be written completely";
        return false;
    }
    const u8* p = static_cast<const u8*>(data);
    std::string key = LowerCase(name);
    auto it = files_.find(key);
    if (it == files_.end())
        files_[key] = Entry{std::string(name), std::vector<u8>(p, p + size)};
    else
        it->second.bytes.assign(p, p + size);
    return true;
}

bool MemoryFileStore::Exists(std::string_view name) { return files_.count(LowerCase(name)) > 0; }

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
