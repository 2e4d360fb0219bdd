// The widgets of one form bound to the form's typed ids.  The builder binds
// each widget to its id as it makes it (the widget takes the id's name from
// the form's table, for the tests), and everything after reaches the widget
// through its id.  A form missing one of its parts, a part bound twice or a
// part asked for as a kind it is not is a fault of the program: it throws
// std::logic_error naming the form and the part.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace korvanne {

template <typename Id, std::size_t N>
class FormParts {
public:
    using Names = std::array<const char*, N>;

    FormParts(const char* form, const Names& names) : form_(form), names_(names) {}

    // The widget is the part's from now on, under the part's name.
    template <typename W>
    W* Bind(Id id, W* widget) {
        const std::size_t i = Index(id);
        if (!widget) throw std::logic_error(What(i, "is bound to no widget"));
        if (parts_[i]) throw std::logic_error(What(i, "is bound twice"));
        widget->setObjectName(QString::fromLatin1(names_[i]));
        parts_[i] = widget;
        return widget;
    }

    // Every part has its widget; the first that has none throws.
    void CheckComplete() const {
        for (std::size_t i = 0; i < N; ++i)
            if (!parts_[i]) throw std::logic_error(What(i, "was never built"));
    }

    // The part's widget, of the kind it was built as.
    template <typename W = QWidget>
    W* Get(Id id) const {
        const std::size_t i = Index(id);
        if (!parts_[i]) throw std::logic_error(What(i, "was never built"));
        auto* w = dynamic_cast<W*>(parts_[i]);
        if (!w) throw std::logic_error(What(i, "is not the kind of widget asked for"));
        return w;
    }

    // The part's object name.
    const char* Name(Id id) const { return names_[Index(id)]; }

private:
    static std::size_t Index(Id id) {
        const auto i = static_cast<std::size_t>(id);
        if (i >= N) throw std::logic_error("A form's part beyond its table: " + std::to_string(i));
        return i;
    }
    std::string What(std::size_t i, const char* fault) const {
        return std::string(form_) + "." + names_[i] + " " + fault;
    }

    const char* form_;
    const Names& names_;
    std::array<QWidget*, N> parts_ = {};
};

}  // namespace korvanne
