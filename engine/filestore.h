// File access for the game's files.  Names are matched without regard to
// case ("cnxn.KSC" and "cnxn.ksc" are one file).  A read takes only a
// regular file, and only up to the size its kind of file can have: a
// longer file is read up to that size and no further.  Every write goes to
// a fresh temporary file of the same folder first (created anew, never
// through a link or over another file) and is renamed over the old one, so
// a failed or interrupted write destroys nothing.  A new file gets the mode
// the umask leaves of 0666; a file replaced keeps the permissions it had.
//
// A write of several files into one folder (a saved game's state and map
// files, the connection file beside them) is seen whole or not at all,
// whatever moment the program is killed at: when every temporary file is
// whole and on the disk, a journal naming the files is made in the folder,
// and only then are they renamed into place; the journal is removed after
// the last.  A later read, look or write in the folder that finds a journal
// puts the rest of its files in place first.  Temporary files a killed
// write left behind are removed by the next write of their names.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/types.h"

namespace korvanne {

// The longest name a folder of the game's files holds: a folder takes 255
// bytes, and a write goes first to a temporary name a little longer.
inline constexpr std::size_t kMaxPlainFileName = 250;

// A plain file name: one name inside its folder, never a way out of it: not
// empty, at most kMaxPlainFileName bytes, no '/', '\\' or NUL byte, and
// neither "." nor "..".
bool IsPlainFileName(std::string_view name);

// A file the game reads or writes: a plain name in the store's own folder
// or, where the player chose one (the Save Game and Load Game dialogs, the
// runner's options), in that folder.  A name the game forms from a file's
// contents (a scenario's history files) never carries a folder, and the
// stores refuse a name that is not plain whatever the caller, so no file
// can send the game outside its folder.
struct FileName {
    FileName(const char* plain) : name(plain) {}
    FileName(std::string_view plain) : name(plain) {}
    FileName(const std::string& plain) : name(plain) {}
    FileName(std::string chosenFolder, std::string plain)
        : folder(std::move(chosenFolder)), name(std::move(plain)) {}

    std::string folder;   // empty: the store's own folder
    std::string name;     // checked by IsPlainFileName before any use
    // The name as a message shows it: the folder, when there is one, and
    // the name.
    std::string Text() const;
};

// A path the player chose, split into its folder and its name.  What the
// name holds is checked when the file is opened.
FileName ChosenFile(std::string_view path);

// The error text of a name the stores refuse.
inline constexpr const char* kNotPlainName = "is refused: a file is named only within its folder";
// The error text of a read that found nothing under the name (neither a
// file nor anything else).
inline constexpr const char* kFileNotFound = "not found";

// One file of a write.
struct FileWrite {
    FileName name;
    const void* data = nullptr;
    std::size_t size = 0;
};

// What a write that failed did: which file failed, and the files it had
// already put in place (a write that fails before its renames changes no
// file at all).
struct WriteFailure {
    std::size_t failed = 0;              // index of the file that failed
    std::vector<std::string> changed;    // the files replaced all the same, as named
    // The write had been decided (its journal made) when a file could not
    // be put in place: the next read or write of the folder puts the rest
    // in place.
    bool finishedLater = false;
};

class FileStore {
public:
    virtual ~FileStore() = default;
    // Reads a regular file from its first byte, at most maxBytes bytes: a
    // shorter file whole, a longer one up to maxBytes, the rest unread and
    // never taken into memory.  On failure returns false and says why in
    // error (kFileNotFound, "is a folder, not a file", "is a pipe, not a
    // file", "is a device, not a file", "cannot be opened", "cannot be
    // read").
    virtual bool Read(const FileName& name, std::size_t maxBytes, std::vector<u8>& out,
                      std::string& error) = 0;
    // Writes all the files or none: every file is written to its temporary
    // file first, and only when all of them are whole are they renamed over
    // the old ones.  On failure returns false and says why in error.
    virtual bool WriteAll(std::span<const FileWrite> files, WriteFailure& failure,
                          std::string& error) = 0;
    virtual bool Exists(const FileName& name) = 0;
    // The file's whole path, as a message names it: where a read of the
    // name looks, and where a write of it goes (the run's own folder, for a
    // store of shipped files under it).  The store in memory names a file
    // as it is named.
    virtual std::string ReadPath(const FileName& name) const { return name.Text(); }
    virtual std::string WritePath(const FileName& name) const { return ReadPath(name); }

    // Writes one file atomically; on failure returns false and says why.
    bool Write(const FileName& name, const void* data, std::size_t size, std::string& error);
};

// Whether a path names a regular file of at most maxBytes bytes, looked at
// without opening it; when not, says why in the store's words.
bool IsRegularFileOfAtMost(const std::string& path, std::size_t maxBytes, std::string& error);

// Reads a regular file of a path that is at most maxBytes bytes long,
// without blocking on a pipe or a device and without taking more memory
// than the bound whatever size the file claims; a longer one is refused,
// unread ("is too long").  The other errors are the store's.
bool ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::vector<u8>& out,
                     std::string& error);

// Makes a folder with the folders above it that are missing (as mkdir -p);
// a folder already there is no fault.  When it cannot, returns false and
// the reason in the system's words, from a small letter ("not a
// directory", "permission denied").
bool MakeFolder(const std::string& path, std::string& reason);

// The journal of a write of several files into one folder: a folder holds
// one while such a write puts its files in place, and after a kill there.
// No file of the game can be written under its name.
inline constexpr const char* kWriteJournalName = "korvanne-write.journal";
// At most this many files of one write go into one folder.
inline constexpr std::size_t kMaxFilesOfOneWrite = 64;

// The steps of a write into a folder that change it, in their order.
enum class WriteStep {
    TemporaryHalfWritten,   // a temporary file holds the first half of its bytes
    TemporaryWritten,       // a temporary file is whole and on the disk
    JournalHalfWritten,     // the journal holds the first half of its bytes
    JournalWritten,         // the journal is whole and on the disk: the write is decided
    Renamed,                // one file is in place
    JournalRemoved,         // the files of one folder are all in place
};

// Files of a real directory; relative names are taken from the base
// directory (the game's current directory).
class DirectoryFileStore : public FileStore {
public:
    explicit DirectoryFileStore(std::string baseDir = ".");
    bool Read(const FileName& name, std::size_t maxBytes, std::vector<u8>& out,
              std::string& error) override;
    bool WriteAll(std::span<const FileWrite> files, WriteFailure& failure,
                  std::string& error) override;
    bool Exists(const FileName& name) override;
    // The absolute path of the file Resolve finds.
    std::string ReadPath(const FileName& name) const override;

    // Puts in place the rest of a write of several files into the name's
    // folder that a kill interrupted (the folder's journal), and only then
    // lets the name be looked at.  False, saying why, when that write is
    // unfinished and the name is one of its files: the name then has no
    // bytes that belong to one write.  A journal that is not one this store
    // made whole (cut short, damaged, naming anything but plain names of
    // its folder) was never acted on: it is removed and nothing else is
    // touched.
    bool FinishInterruptedWrite(const FileName& name, std::string& error);

    // The path of the existing file of the name's folder (the base directory,
    // or the chosen folder joined to it) whose name matches without regard
    // to case, or the name as given in that folder when none exists.  A name
    // that is not plain has no path.
    std::optional<std::string> Resolve(const FileName& name) const;
    const std::string& BaseDir() const { return base_; }

    // Called after each step of a write; true stops the write there as a
    // kill would: nothing more is done or undone, and the write fails.  For
    // tests.
    std::function<bool(WriteStep)> stopAfter;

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
    bool Read(const FileName& name, std::size_t maxBytes, std::vector<u8>& out,
              std::string& error) override;
    bool WriteAll(std::span<const FileWrite> files, WriteFailure& failure,
                  std::string& error) override;
    bool Exists(const FileName& name) override;
    // The run's file when anything stands under the name there, else the
    // shipped one; a write's is always the run's.
    std::string ReadPath(const FileName& name) const override;
    std::string WritePath(const FileName& name) const override;

private:
    DirectoryFileStore shipped_;
    DirectoryFileStore own_;
};

// Files held in memory, for tests; a read or a write can be made to fail.
// It refuses the names a directory refuses and reads as much of a file as
// a directory does.  Put, Remove, Get and Names
// take and give a file of a chosen folder as "folder/name".
class MemoryFileStore : public FileStore {
public:
    bool Read(const FileName& name, std::size_t maxBytes, std::vector<u8>& out,
              std::string& error) override;
    bool WriteAll(std::span<const FileWrite> files, WriteFailure& failure,
                  std::string& error) override;
    bool Exists(const FileName& name) override;

    void Put(std::string_view name, std::vector<u8> bytes);
    void Remove(std::string_view name);
    // The stored bytes (null when absent).
    const std::vector<u8>* Get(std::string_view name) const;
    // Names as first written, one per file.
    std::vector<std::string> Names() const;

    // Writes of a name containing this text fail (empty: none fail); a
    // write of several files that holds such a name writes none of them.
    std::string failWritesOf;
    // Reads of a stored file whose name contains this text fail, as a disk
    // error or a file of another user would (empty: none fail).
    std::string failReadsOf;
    int writes = 0;   // files asked to be written

private:
    struct Entry {
        std::string name;
        std::vector<u8> bytes;
    };
    std::map<std::string, Entry> files_;   // keyed by lower-case name
};

std::string LowerCase(std::string_view s);

}  // namespace korvanne
