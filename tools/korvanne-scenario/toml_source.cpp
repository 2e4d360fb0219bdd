// Reading the scenario compiler's sources: the places and diagnostics
// they are reported by, their Latin-1 text, and each TOML text read within
// its size and parsed once no key is nested deeper than any source needs.
// The compiler and the rebuilding of dumped images both read through here.
#include "tools/korvanne-scenario/toml_source.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/filestore.h"

namespace korvanne::scenario {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Diagnostics, origins, text encoding

std::string Location::Text() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// A finding shared by the three scenarios (the geography, the order of
// battle) is reported once.
void Diagnostics::Error(const Location& at, const std::string& message) {
    std::string e = at.Text() + ": " + message;
    if (std::find(errors.begin(), errors.end(), e) == errors.end()) errors.push_back(std::move(e));
}

void Diagnostics::Warn(const Location& at, const std::string& message) {
    std::string w = at.Text() + ": warning: " + message;
    if (std::find(warnings.begin(), warnings.end(), w) == warnings.end()) warnings.push_back(std::move(w));
}

void Origins::Note(const std::string& record, int index, const std::string& field,
                   const Location& at) {
    at_[{record, index, field}] = at;
}

Location Origins::Find(const std::string& record, int index, const std::string& field) const {
    if (auto it = at_.find({record, index, field}); it != at_.end()) return it->second;
    if (auto it = at_.find({record, index, ""}); it != at_.end()) return it->second;
    return fallback;
}

bool ToLatin1(const std::string& s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            if (cp > 0xFF) return false;
            out += static_cast<char>(cp);
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

std::string FromLatin1(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Reading a source's text

namespace {

// A run of key parts ("a.b.c", a table header's name): bare words, quoted
// names and the dots between them.  A string spanning lines is skipped
// whole; a comment runs to the end of its line.
class KeyDepthScanner {
public:
    KeyDepthScanner(std::string_view text, const std::string& file) : t_(text), file_(file) {}

    std::optional<Location> FirstTooDeep() {
        while (i_ < t_.size()) {
            const char c = t_[i_];
            if (c == '#') {
                while (i_ < t_.size() && t_[i_] != '\n') Step();
            } else if (c == '"' || c == '\'') {
                StartRun();
                if (t_.compare(i_, 3, std::string(3, c)) == 0) {
                    SkipLongString(c);
                    inRun_ = false;   // a string of many lines is never a key
                } else {
                    SkipString(c);
                }
            } else if (c == '.') {
                StartRun();
                if (++dots_ >= kMaxKeyParts) return start_;
                Step();
            } else if (c == ' ' || c == '\t') {
                Step();
            } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+') {
                StartRun();
                Step();
            } else {
                inRun_ = false;
                Step();
            }
        }
        return std::nullopt;
    }

private:
    void Step() {
        if (t_[i_] == '\n') {
            ++line_;
            column_ = 1;
            inRun_ = false;
        } else {
            ++column_;
        }
        ++i_;
    }
    void StartRun() {
        if (inRun_) return;
        inRun_ = true;
        dots_ = 0;
        start_ = {file_, line_, column_};
    }
    void SkipString(char quote) {
        Step();
        while (i_ < t_.size() && t_[i_] != quote && t_[i_] != '\n') {
            if (quote == '"' && t_[i_] == '\\' && i_ + 1 < t_.size() && t_[i_ + 1] != '\n') Step();
            Step();
        }
        if (i_ < t_.size() && t_[i_] == quote) Step();
    }
    void SkipLongString(char quote) {
        const std::string end(3, quote);
        for (int k = 0; k < 3; ++k) Step();
        while (i_ < t_.size() && t_.compare(i_, 3, end) != 0) {
            if (quote == '"' && t_[i_] == '\\' && i_ + 1 < t_.size()) Step();
            Step();
        }
        for (int k = 0; k < 3 && i_ < t_.size(); ++k) Step();
    }

    std::string_view t_;
    const std::string& file_;
    std::size_t i_ = 0;
    int line_ = 1, column_ = 1;
    bool inRun_ = false;
    int dots_ = 0;
    Location start_;
};

}  // namespace

std::optional<Location> TooDeepKey(std::string_view text, const std::string& file) {
    return KeyDepthScanner(text, file).FirstTooDeep();
}

bool ReadSourceText(const fs::path& path, const std::string& shownName, std::string& text,
                    Diagnostics& d) {
    std::vector<u8> bytes;
    std::string error;
    if (!ReadBoundedFile(path.string(), kMaxSourceBytes, bytes, error)) {
        d.Error({shownName, 1, 1}, error);
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

bool ParseToml(std::string_view text, const std::string& shownName, toml::table& root, Diagnostics& d) {
    // The parser follows a dotted key part by part, as deep as it goes.
    if (auto at = TooDeepKey(text, shownName)) {
        d.Error(*at, "a key or table name of more than " + std::to_string(kMaxKeyParts) +
                         " parts; no source needs so many");
        return false;
    }
    try {
        root = toml::parse(text, shownName);
    } catch (const toml::parse_error& e) {
        const toml::source_position at = e.source().begin;
        d.Error({shownName, static_cast<int>(at.line), static_cast<int>(at.column)},
                std::string(e.description()));
        return false;
    }
    return true;
}

}  // namespace korvanne::scenario
