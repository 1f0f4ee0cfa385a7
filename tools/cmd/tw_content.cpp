// Builds the game's binary data from the readable sources in content/:
//   tw_content dbf <source.dbf.txt> <table>               a DBF table from its text source
//   tw_content pack <short|long> <pack> <entry file>...    a pack; "X.dbf.txt" files become table X
//   tw_content palette <source.pal.txt> <file>             the standard palette from its text source
//   tw_content cursors <source.cur.txt> <table> <images>   the cursor shape table and its images
// A table that a catalogue declares (ITEM, ITEMTYPE, ...) must have exactly the declared columns.
#include "data/catalogue_tables.h"
#include "tools/cursor_writer.h"
#include "tools/dbf_writer.h"
#include "tools/pack_writer.h"
#include "tools/palette_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "tw_content: %s\n", what.c_str());
    return 1;
}

bool declared_columns(const std::string& table, std::vector<tools::DbfField>& fields) {
    std::vector<ColumnField> declared;
    if (!catalogue_table_fields(table.c_str(), declared)) return false;
    fields.clear();
    for (const ColumnField& c : declared) fields.push_back({c.name, c.type, c.width, c.decimals});
    return true;
}

int usage() {
    return fail("usage: tw_content dbf <source> <table> | tw_content pack <short|long> <pack> <entry file>... | "
                "tw_content palette <source> <file> | tw_content cursors <source> <table> <images>");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    tools::set_declared_tables(declared_columns);
    std::string error;
    if (std::strcmp(argv[1], "dbf") == 0) {
        if (argc != 4) return usage();
        std::string source, image;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        std::string table = std::filesystem::path(argv[3]).filename().string();
        if (!tools::dbf_from_source(source, image, error, table)) return fail(std::string(argv[2]) + ": " + error);
        if (!tools::write_host_file(argv[3], image, error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "pack") == 0) {
        if (argc < 4) return usage();
        tools::PackKind kind;
        if (std::strcmp(argv[2], "short") == 0) kind = tools::PackKind::short_names;
        else if (std::strcmp(argv[2], "long") == 0) kind = tools::PackKind::long_names;
        else return usage();
        std::vector<tools::PackEntryData> entries;
        for (int i = 4; i < argc; ++i) {
            tools::PackEntryData e;
            if (!tools::pack_entry_from_file(argv[i], e, error)) return fail(error);
            entries.push_back(e);
        }
        // Byte order of the names: the same pack whatever order the files were listed in.
        std::sort(entries.begin(), entries.end(),
                  [](const tools::PackEntryData& a, const tools::PackEntryData& b) { return a.name < b.name; });
        for (size_t i = 1; i < entries.size(); ++i) {
            if (entries[i].name == entries[i - 1].name) return fail("two entries named " + entries[i].name);
        }
        std::string image;
        if (!tools::build_pack(entries, kind, image, error)) return fail(std::string(argv[3]) + ": " + error);
        if (!tools::write_host_file(argv[3], image, error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "palette") == 0) {
        if (argc != 4) return usage();
        std::string source, image;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        if (!tools::palette_from_source(source, image, error)) return fail(std::string(argv[2]) + ": " + error);
        if (!tools::write_host_file(argv[3], image, error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "cursors") == 0) {
        if (argc != 5) return usage();
        std::string source, table, images;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        if (!tools::cursors_from_source(source, table, images, error)) return fail(std::string(argv[2]) + ": " + error);
        if (!tools::write_host_file(argv[3], table, error) || !tools::write_host_file(argv[4], images, error))
            return fail(error);
        return 0;
    }
    return usage();
}
