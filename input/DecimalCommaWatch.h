// The watch for a data file written with decimal commas under a locale
// whose decimal separator is the full stop, fed line by line by either way
// of reading and joined in file order from the chunks. Toolkit-free.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cmmn/NumberFormat.h"
#include "input/DataError.h"
#include "input/ParseLine.h"

namespace Kestrane {

// Watches, under a locale whose decimal separator is the full stop, for a
// file written with decimal commas: where every data line holds two fields
// that are each a number with a comma between digits ("157,8<TAB>48,9"), the
// commas cut each of them in two and the pair read is (157, 8). The data stay
// read so, and the user is told. A line longer than the reader keeps whole
// shows only its first two fields as the comma cuts them, and breaks the
// pattern.
class DecimalCommaWatch {
public:
    explicit DecimalCommaWatch(const cmmn::NumberLocale& loc)
        : watching_(loc.decimalPoint == "."), commaLoc_(loc)
    {
        commaLoc_.decimalPoint = ",";
    }

    // False once a line has broken the pattern: later lines need not be
    // seen.
    bool Watching() const { return watching_; }

    // Takes in what another watch saw of the lines that follow this one's.
    void Follow(const DecimalCommaWatch& next)
    {
        if (!watching_)
            return;
        if (!next.watching_) {
            watching_ = false;
        } else if (firstLine_ == 0) {
            firstLine_ = next.firstLine_;
            fields_[0] = next.fields_[0];
            fields_[1] = next.fields_[1];
            row_[0] = next.row_[0];
            row_[1] = next.row_[1];
        }
    }

    // A data line, read into `row`.
    void See(int lineNumber, std::string_view line, const double* row)
    {
        if (!watching_)
            return;
        std::size_t at = 0;
        const std::string_view f0 = NextField(line, at, false);
        const std::string_view f1 = NextField(line, at, false);
        watching_ = IsCommaNumber(f0) && IsCommaNumber(f1);
        if (watching_ && firstLine_ == 0) {
            firstLine_ = lineNumber;
            fields_[0] = f0;
            fields_[1] = f1;
            row_[0] = row[0];
            row_[1] = row[1];
        }
    }

    // The notice once every line has been seen; nullopt when a line broke
    // the pattern.
    std::optional<DataError> Notice(const std::string& path, const cmmn::NumberLocale& loc) const
    {
        if (!watching_ || firstLine_ == 0)
            return std::nullopt;
        return MakeDataError(DataErrorCode::DecimalCommas, firstLine_,
                             {path, std::to_string(firstLine_), fields_[0], fields_[1], loc.name,
                              cmmn::FormatGeneral(row_[0], loc), cmmn::FormatGeneral(row_[1], loc)});
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool IsCommaNumber(std::string_view field) const
    {
        const std::size_t comma = field.find(',');
        return comma != std::string_view::npos && comma > 0 && comma + 1 < field.size() &&
               IsDigit(field[comma - 1]) && IsDigit(field[comma + 1]) && cmmn::ParseNumber(field, commaLoc_);
    }

    bool watching_;
    cmmn::NumberLocale commaLoc_;
    int firstLine_ = 0;
    std::string fields_[2];
    double row_[2] = {0, 0};
};

}  // namespace Kestrane
