#pragma once
// The makers of the boxes optional parts of the program plug into an
// editor, registered by name at start-up: each editor made afterwards makes
// one box of each, in the order of registration. A second registration
// under the same name replaces the first (the start-up runs again in one
// process in the tests).

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace orv {

template <typename Section> class EditorSections {
public:
    using Maker = std::function<std::unique_ptr<Section>(QWidget *page)>;

    void add(const QString &name, Maker make)
    {
        for (auto &[known, maker] : makers_)
            if (known == name) {
                maker = std::move(make);
                return;
            }
        makers_.emplace_back(name, std::move(make));
    }

    std::vector<std::unique_ptr<Section>> make(QWidget *page) const
    {
        std::vector<std::unique_ptr<Section>> sections;
        for (const auto &entry : makers_)
            sections.push_back(entry.second(page));
        return sections;
    }

private:
    std::vector<std::pair<QString, Maker>> makers_;
};

} // namespace orv
