/*
 * Reads the layer table out of a Markdown document and lists the quoted includes under src/ that
 * go against it. readLayerTable parses the rows and refuses a table with duplicates, unknown
 * layers or cycles, and checkIncludes relies on that when it follows the uses of a row. For each
 * source file it finds the deepest named folder of the file and of the include's target, then
 * compares their layers. A bad table throws, while bad includes are collected as text so that one
 * run reports them together.
 */
#include "layers/LayerCheck.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Text of nothing but spaces and tabs gives an empty string, and the early return keeps npos out
// of the substr below.
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The line must not be blank, since substr(1) throws on an empty string; callers check for the
// leading '|' first. The closing '|' adds no empty cell: "| a | b |" gives a and b.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(trim(line).substr(1));  // past the leading '|'
    while (std::getline(in, cell, '|')) out.push_back(trim(cell));
    return out;
}

// Collects the first capture group of each match, so the pattern needs one. For folders this is
// what strips the backticks.
std::vector<std::string> words(const std::string& s, const std::regex& word) {
    std::vector<std::string> out;
    for (std::sregex_iterator it(s.begin(), s.end(), word), end; it != end; ++it)
        out.push_back((*it)[1].str());
    return out;
}

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& w : v) s += (s.empty() ? "" : ", ") + w;
    return s.empty() ? "nothing" : s;
}

}  // namespace

std::vector<LayerRow> readLayerTable(const fs::path& doc) {
    std::ifstream in(doc);
    if (!in) throw std::runtime_error("cannot read " + doc.string());
    std::vector<LayerRow> table;
    std::string line;
    bool inTable = false;
    // Folders count only inside backticks, so other text in that cell is ignored. In the Uses cell
    // any run of these characters is a layer name, even a lone "-", so a layer that uses nothing
    // needs an empty cell.
    const std::regex folder("`([^`]+)`"), name("([A-Za-z0-9_-]+)");
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (!inTable) {
            auto c = t.rfind('|', 0) == 0 ? cells(t) : std::vector<std::string>{};
            inTable = c.size() >= 3 && c[0] == "Layer" && c[1] == "Folders" && c[2] == "Uses";
            continue;
        }
        // The first line without a leading '|' ends the table, so later tables in the document are
        // not read.
        if (t.rfind('|', 0) != 0) break;
        auto c = cells(t);
        // Skips the "|---|---|---|" line under the header. A blank layer name passes the same test
        // and is skipped too.
        if (c.size() < 3 || c[0].find_first_not_of("-: ") == std::string::npos) continue;
        table.push_back({c[0], words(c[1], folder), words(c[2], name)});
    }
    if (table.empty())
        throw std::runtime_error(doc.string() + ": no \"| Layer | Folders | Uses |\" table");

    // Points into table, which must not grow from here on or the pointers would dangle.
    std::map<std::string, const LayerRow*> byName;
    std::set<std::string> folders;
    for (const auto& row : table) {
        if (!byName.emplace(row.name, &row).second)
            throw std::runtime_error("layer table: layer " + row.name + " twice");
        for (const auto& f : row.folders)
            if (!folders.insert(f).second)
                throw std::runtime_error("layer table: folder " + f + " twice");
    }
    // Uses must name rows, and never lead back to where they started.
    std::map<std::string, int> mark;  // 1 on the path, 2 done
    std::function<void(const LayerRow&)> visit = [&](const LayerRow& row) {
        // Marked before its uses are followed, so a layer that uses itself is caught as well. If A
        // uses B and B uses A, visiting B finds A at 1 and throws.
        mark[row.name] = 1;
        for (const auto& u : row.uses) {
            auto it = byName.find(u);
            if (it == byName.end())
                throw std::runtime_error("layer table: " + row.name + " uses unknown layer " + u);
            if (mark[u] == 1)
                throw std::runtime_error("layer table: a cycle through " + row.name + " and " + u);
            // A missing entry reads as 0, meaning not visited. Layers marked 2 are skipped, so a
            // shared one is walked once.
            if (mark[u] == 0) visit(*it->second);
        }
        mark[row.name] = 2;
    };
    for (const auto& row : table)
        if (mark[row.name] == 0) visit(row);
    return table;
}

std::vector<std::string> checkIncludes(const fs::path& repo, const std::vector<LayerRow>& table) {
    std::map<std::string, const LayerRow*> byName, byFolder;
    for (const auto& row : table) {
        byName[row.name] = &row;
        for (const auto& f : row.folders) byFolder[f] = &row;
    }
    // The deepest named folder holding a path ("src/runtime/headless/x" is in src/runtime).
    auto folderOf = [&](const std::string& path) -> std::string {
        // Stays empty when no folder matches. The "/" added in the comparison keeps "src/art" from
        // claiming "src/artwork/x".
        std::string best;
        for (const auto& [f, row] : byFolder)
            if ((path.rfind(f + "/", 0) == 0) && f.size() > best.size()) best = f;
        return best;
    };
    // The layers a row may include: its uses and everything they use.
    auto reach = [&](const LayerRow& row) {
        std::vector<std::string> order;
        std::function<void(const LayerRow&)> walk = [&](const LayerRow& r) {
            for (const auto& u : r.uses)
                if (std::find(order.begin(), order.end(), u) == order.end()) {
                    // Added before it is walked, so a layer reached by two ways appears once. If A
                    // uses B and B uses C, A reaches B and C.
                    order.push_back(u);
                    walk(*byName.at(u));
                }
        };
        walk(row);
        return order;
    };

    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(repo / "src")) {
        auto ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".hpp" || ext == ".h" || ext == ".cc"))
            files.push_back(fs::relative(e.path(), repo).generic_string());
    }
    // Directory iteration has no fixed order; sorting makes the fault list the same on each run.
    std::sort(files.begin(), files.end());

    std::vector<std::string> faults;
    std::set<std::string> unnamed;
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& file : files) {
        std::string own = folderOf(file);
        if (own.empty()) {
            std::string dir = fs::path(file).parent_path().generic_string();
            // Reported once per folder, on its first file in sorted order. The includes of such
            // files are not checked, as there is no row to judge them by.
            if (unnamed.insert(dir).second)
                faults.push_back(file + ":1: folder " + dir + " is in no row of the layer table");
            continue;
        }
        const LayerRow& row = *byFolder.at(own);
        auto uses = reach(row);
        std::ifstream in(repo / file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            std::string inc = m[1].str();
            // Beside the file first, then from src/, as the compiler looks.
            fs::path beside = fs::path(file).parent_path() / inc;
            // Normalising removes "..": "../art/B.hpp" in src/world becomes src/art/B.hpp.
            // Otherwise the path would still begin with src/world and pass as the file's own
            // folder.
            std::string target = fs::exists(repo / beside)
                                     ? beside.lexically_normal().generic_string()
                                     : (fs::path("src") / inc).lexically_normal().generic_string();
            std::string to = folderOf(target);
            std::string where = file + ":" + std::to_string(n) + ": \"" + inc + "\"";
            if (to.empty()) {
                faults.push_back(where + " is in no layer of the table");
                continue;
            }
            if (to == own) continue;
            const LayerRow& toRow = *byFolder.at(to);
            if (std::find(uses.begin(), uses.end(), toRow.name) != uses.end()) continue;
            // A layer cannot reach itself, because cycles are refused, so a sibling folder of the
            // same row gets this far and is a fault. Comparing addresses works as both rows live
            // in the same table.
            if (&toRow == &row)
                faults.push_back(where + " reaches " + to + ", a peer of " + own + " in layer " +
                                 row.name);
            else
                faults.push_back(where + " is in layer " + toRow.name + ", but " + row.name + " (" +
                                 own + ") uses only " + join(uses));
        }
    }
    return faults;
}
