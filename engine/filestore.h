// File access for the game's files.  Names are matched without regard to
// case ("cnxn.KSC" and "cnxn.ksc" are one file), and every write goes to a
// temporary file first and is renamed over the old one, so a failed or
// interrupted write destroys nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/types.h"

namespace korvanne {

class FileStore {
public:
    virtual ~FileStore() = default;
    // Reads the whole file.  On failure returns false and says why in error
    // ("not found", "cannot be read").
    virtual bool Read(std::string_view name, std::vector<u8>& out, std::string& error) = 0;
    // Writes the whole file atomically; on failure returns false and says why.
    virtual bool Write(std::string_view name, const void* data, std::size_t size,
                       std::string& error) = 0;
    virtual bool Exists(std::string_view name) = 0;
};

// Files of a real directory; relative names are taken from the base
// directory (the game's current directory).
class DirectoryFileStore : public FileStore {
public:
    explicit DirectoryFileStore(std::string baseDir = ".");
    bool Read(std::string_view name, std::vector<u8>& out, std::string& error) override;
    bool Write(std::string_view name, const void* data, std::size_t size,
               std::string& error) override;
    bool Exists(std::string_view name) override;

    // The existing file's path whose name matches without regard to case, or
    // the name as given (joined to the base directory) when none exists.
    std::string Resolve(std::string_view name) const;
    const std::string& BaseDir() const { return base_; }

private:
    std::string base_;
};

// The shipped files of one directory under a run's own directory: a name is
// read from the run's directory when it is there and from the shipped one
// otherwise; every write goes into the run's directory, so the shipped files
// are never changed.
class LayeredFileStore : public FileStore {
public:
    LayeredFileStore(std::string shippedDir, std::string ownDir);
    bool Read(std::string_view name, std::vector<u8>& out, std::string& error) override;
    bool Write(std::string_view name, const void* data, std::size_t size,
               std::string& error) override;
    bool Exists(std::string_view name) override;

private:
    DirectoryFileStore shipped_;
    DirectoryFileStore own_;
};

// Files held in memory, for tests; a write can be made to fail.
class MemoryFileStore : public FileStore {
public:
    bool Read(std::string_view name, std::vector<u8>& out, std::string& error) override;
    bool Write(std::string_view name, const void* data, std::size_t size,
               std::string& error) override;
    bool Exists(std::string_view name) override;

    void Put(std::string_view name, std::vector<u8> bytes);
    void Remove(std::string_view name);
    // The stored bytes (null when absent).
    const std::vector<u8>* Get(std::string_view name) const;
    // Names as first written, one per file.
    std::vector<std::string> Names() const;

    // Writes of a name containing this text fail (empty: none fail).
    std::string failWritesOf;
    int writes = 0;

private:
    struct Entry {
        std::string name;
        std::vector<u8> bytes;
    };
    std::map<std::string, Entry> files_;   // keyed by lower-case name
};

std::string LowerCase(std::string_view s);

}  // namespace korvanne
