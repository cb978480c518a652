/*
 * Picks the reader for a path: the name decides first, and the file is opened only when the name
 * leaves it at Marker.
 */
#include "input/DataFormat.h"

#include <filesystem>
#include <fstream>

#include "text/Utf16.h"

namespace Kestrane {

DataFormat FormatOfPath(std::string_view path)
{
    // For a shorter path such as "a.c", size() - 4 would wrap around and substr would throw.
    if (path.size() < 4)
        return DataFormat::Marker;
    std::string ext(path.substr(path.size() - 4));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext == ".csv" || ext == ".tsv" ? DataFormat::Table : DataFormat::Marker;
}

DataFormat FormatOfFile(const std::string& path)
{
    if (FormatOfPath(path) == DataFormat::Table)
        return DataFormat::Table;
    // With ec the check does not throw, and a path that cannot be examined gives Marker.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return DataFormat::Marker;
    std::ifstream in(path, std::ios::binary);
    char start[2] = {};
    if (!in.read(start, sizeof start))
        return DataFormat::Marker;
    const std::string_view mark(start, sizeof start);
    return mark == kUtf16LeMark || mark == kUtf16BeMark ? DataFormat::Table : DataFormat::Marker;
}

DataError Utf16TableNotice(const std::string& path)
{
    return MakeDataError(DataErrorCode::Utf16Table, 0, {path});
}

}  // namespace Kestrane
