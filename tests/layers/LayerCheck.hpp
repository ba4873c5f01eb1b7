#pragma once
// The include rule of docs/architecture.md, read from the doc's layer table: every
// `#include "..."` under src/ must stay in its own folder or point at a layer its row uses.

#include <filesystem>
#include <string>
#include <vector>

struct LayerRow {
    std::string name;
    std::vector<std::string> folders;  // relative to the repository, "src/world"
    std::vector<std::string> uses;     // layer names
};

// The table whose header is "| Layer | Folders | Uses |". Throws std::runtime_error when the
// doc has none, or when the table names an unknown layer, a folder twice, or a cycle.
std::vector<LayerRow> readLayerTable(const std::filesystem::path& doc);

// Every quoted include under repo/src that points against the table, as "file:line: why"
// (file relative to repo), in file and line order; also every folder that no row names.
std::vector<std::string> checkIncludes(const std::filesystem::path& repo,
                                       const std::vector<LayerRow>& table);
