// Which two columns of a table are x and y: the default choice, which leaves
// identifiers out, the columns a window lists, and the columns the user
// names. Toolkit-free.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "cmmn/Expected.h"
#include "input/DataError.h"
#include "input/Table.h"

namespace Kestrane {

// Whether a header name says that its column identifies the rows: ID, No,
// No., Nr, Nr., number, code, subject, participant or case in any case
// (full-width forms included), or 番号, 学籍番号, 参加者, 被験者, 対象者 or
// コード; or a name that ends in one of them after a character that is no
// ASCII letter ("participant_id", "Sample No.", "患者ID", "参加者番号") or
// where a lower-case letter meets the word's upper-case first letter
// ("subjectId"). "showcase" or "humid" end in letters of a word, not in
// the word, and name measures.
bool NamesAnIdentifier(std::string_view header);

// Why a column of numbers is not taken for x or y by default.
enum class IdentifierKind {
    RowNumbers,  // no header name (R's write.csv, pandas' to_csv), or the first column holding 1, 2, ..., n
    Named,       // NamesAnIdentifier of its header name
    Running,     // distinct whole numbers that run up, or down, with the rows
};

struct Identifier {
    int column = 0;  // 0-based
    IdentifierKind kind = IdentifierKind::RowNumbers;
    bool down = false;  // Running down rather than up
};

// The columns of x and y when the user names none. An identifier is never
// among them: a table of at most two columns of numbers with a name keeps
// both whatever they hold; beyond that, a column of row numbers, one whose
// header name says it identifies the rows, and one whose values are
// distinct whole numbers that run up or down the rows (at least three of
// them) are left out. Where that would leave fewer than two measures, the
// running columns count as measures again; where even then fewer than two
// remain, the user must choose.
struct ColumnChoice {
    std::array<int, 2> columns{};         // the first two candidates, where there are two
    std::vector<int> candidates;          // the measures: the columns of numbers that are not identifiers
    std::vector<Identifier> identifiers;  // the columns of numbers left out, ascending
    bool ambiguous = false;               // more than two candidates: the user should choose
    // Fewer than two candidates, but identifiers besides them that the
    // user could name: the user must choose.
    bool unclear = false;
    // Whether the choice rests on a guess that the user should see: an
    // identifier left out for its name or its values, not for plain row
    // numbers.
    bool Guessed() const;
};
ColumnChoice DefaultColumns(const Table& table);

// The columns as a window lists them for the user to choose from: every
// column in file order, the identifiers of `choice` last.
std::vector<int> ListedColumns(const Table& table, const ColumnChoice& choice);

// The two columns of a choice, or the refusal where it has fewer than two
// candidates.
cmmn::Expected<std::array<int, 2>, DataError> ChosenColumns(const Table& table, const ColumnChoice& choice);

// The two columns of x and y: those named in `wanted` ("NAME,NAME", header
// names or 1-based numbers, a name matching first), or the default ones when
// `wanted` is empty, ambiguous or not; refused where there are fewer than
// two.
cmmn::Expected<std::array<int, 2>, DataError> ChooseColumns(const Table& table, std::string_view wanted);

}  // namespace Kestrane
