#include "input/ReadInChunks.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "cmmn/ParallelFor.h"
#include "cmmn/Workers.h"
#include "input/ChunkedBlock.h"
#include "input/ParseLine.h"
#include "input/ReadBlock.h"

namespace Kestrane {

namespace {

// Runs task(k, buffer) for k = 0 to count - 1, taken in order, on up to
// `threads` threads (the calling one among them, the others from `budget`),
// each task with a buffer that no task running at the same time holds. The
// buffers, of bufferBytes each, are allocated here on the reading thread, one
// for every task that can run at once.
void OnChunks(std::size_t count, unsigned threads, cmmn::ThreadBudget& budget, std::size_t bufferBytes,
              const std::function<void(std::size_t, ChunkBuffer&)>& task)
{
    const std::size_t used = std::min<std::size_t>(std::max(threads, 1u), std::max<std::size_t>(count, 1));
    std::vector<ChunkBuffer> buffers;
    buffers.reserve(used);
    for (std::size_t t = 0; t < used; ++t)
        buffers.emplace_back(bufferBytes);
    std::vector<ChunkBuffer*> idle;
    idle.reserve(used);
    for (ChunkBuffer& buffer : buffers)
        idle.push_back(&buffer);
    std::mutex idleLock;
    const auto lend = [&]() {
        const std::lock_guard<std::mutex> hold(idleLock);
        ChunkBuffer* buffer = idle.back();
        idle.pop_back();
        return buffer;
    };
    const auto giveBack = [&](ChunkBuffer* buffer) {
        const std::lock_guard<std::mutex> hold(idleLock);
        idle.push_back(buffer);
    };
    cmmn::ParallelFor(
        count, threads,
        [&](std::size_t k) {
            ChunkBuffer* buffer = lend();
            try {
                task(k, *buffer);
            } catch (...) {
                giveBack(buffer);
                throw;
            }
            giveBack(buffer);
        },
        budget);
}

// Lowers `stop` to k: the chunks after the first that ends the work need not
// be walked.
void StopAt(std::atomic<std::size_t>& stop, std::size_t k)
{
    std::size_t seen = stop.load();
    while (k < seen && !stop.compare_exchange_weak(seen, k)) {
    }
}

// What the counting of one chunk found: its data lines before whatever
// stopped it.
struct ChunkCount {
    enum class Stop { None, EndMarker, BadEncoding, Unwalkable };
    long long lines = 0;
    Stop stop = Stop::None;
};

// What the parsing of one chunk found: the refusal of its first bad line, if
// any, and what its lines told the decimal-comma watch.
struct ChunkParse {
    bool walked = true;
    cmmn::Expected<void, DataError> parsed;
    DecimalCommaWatch watch;
};

// A step's outcome: its result or the file's refusal, or nullopt where the
// line reader's passes must decide.
template <class T>
using ChunkStep = std::optional<cmmn::Expected<T, DataError>>;

// Where the counted lines go: the chunks in file order up to the end
// marker's, each one's first row, and the rows in all.
struct RowLayout {
    std::vector<long long> firstRow;
    long long n = 0;
    std::size_t markerChunk = 0;
};

// The counting pass: each chunk's data lines, up to the first chunk that
// holds the end marker, a line that is no code page 932 or a line that the
// chunks cannot walk; the chunks after it are left uncounted.
std::vector<ChunkCount> CountChunks(const ChunkedBlock& block, unsigned threads, cmmn::ThreadBudget& budget)
{
    const std::size_t chunks = block.Chunks();
    std::vector<ChunkCount> counts(chunks);
    std::atomic<std::size_t> countStop{chunks};
    OnChunks(chunks, threads, budget, block.BufferBytes(), [&](std::size_t k, ChunkBuffer& buffer) {
        if (k > countStop.load())
            return;
        // Counted here and stored once: the chunks of neighbouring threads
        // share cache lines.
        ChunkCount c;
        const bool walked = block.Walk(k, buffer, [&c](std::string_view line, bool ascii) {
            // As the counting pass sees a line: the end marker by its first
            // byte, whatever follows, then code page 932.
            if (!line.empty() && line.front() == '/') {
                c.stop = ChunkCount::Stop::EndMarker;
                return false;
            }
            Cp932Checker checker;
            if (!ascii)
                checker.Feed(line);
            if (!checker.Valid()) {
                c.stop = ChunkCount::Stop::BadEncoding;
                return false;
            }
            ++c.lines;
            return true;
        });
        if (!walked)
            c.stop = ChunkCount::Stop::Unwalkable;
        counts[k] = c;
        if (c.stop != ChunkCount::Stop::None)
            StopAt(countStop, k);
    });
    return counts;
}

// The counts in file order, refused as the counting pass refuses: a line
// that is no code page 932, no end marker, too few pairs.
ChunkStep<RowLayout> LayOutRows(const std::string& path, int startLine, const std::vector<ChunkCount>& counts)
{
    const std::size_t chunks = counts.size();
    RowLayout layout{std::vector<long long>(chunks), 0, chunks};
    for (std::size_t k = 0; k < chunks && layout.markerChunk == chunks; ++k) {
        layout.firstRow[k] = layout.n;
        layout.n += counts[k].lines;
        if (layout.n > std::numeric_limits<int>::max() - 2 - static_cast<long long>(startLine))
            return std::nullopt;
        switch (counts[k].stop) {
        case ChunkCount::Stop::None:
            break;
        case ChunkCount::Stop::EndMarker:
            layout.markerChunk = k;
            break;
        case ChunkCount::Stop::BadEncoding:
            return LineRefusal(DataErrorCode::BadEncoding, path, startLine + static_cast<int>(layout.n) + 1);
        case ChunkCount::Stop::Unwalkable:
            return std::nullopt;
        }
    }
    if (layout.markerChunk == chunks)
        return FileRefusal(DataErrorCode::NoEndMarker, path, {std::to_string(startLine)});
    if (auto ok = TooFewPairs(path, static_cast<int>(layout.n)); !ok)
        return ok.error();
    return layout;
}

// The parsing pass: each chunk's lines into their rows of the data set,
// then, in the end marker's chunk, the marker. A chunk that no longer holds
// the lines counted in it has changed. What the lines told the watch is
// joined into `watch` in file order once every chunk is parsed.
ChunkStep<DataSet> ParseChunks(const ChunkedBlock& block, const std::string& path, int startLine,
                               const cmmn::NumberLocale& loc, const std::vector<ChunkCount>& counts,
                               const RowLayout& layout, unsigned threads, cmmn::ThreadBudget& budget,
                               DecimalCommaWatch& watch)
{
    const std::size_t markerChunk = layout.markerChunk;
    const DataError changed = FileRefusal(DataErrorCode::FileChanged, path);
    DataSet data = DataSet::Unset(static_cast<int>(layout.n));
    std::vector<ChunkParse> parses(markerChunk + 1, ChunkParse{true, {}, DecimalCommaWatch(loc)});
    std::atomic<std::size_t> parseStop{markerChunk};
    OnChunks(markerChunk + 1, threads, budget, block.BufferBytes(), [&](std::size_t k, ChunkBuffer& buffer) {
        if (k > parseStop.load())
            return;
        ChunkParse p{true, {}, DecimalCommaWatch(loc)};
        const long long lines = counts[k].lines;
        const long long firstRow = layout.firstRow[k];
        long long i = 0;
        bool markerSeen = false;
        std::string decoded;
        p.walked = block.Walk(k, buffer, [&](std::string_view raw, bool ascii) {
            if (i == lines) {
                markerSeen = k == markerChunk && !raw.empty() && raw.front() == '/';
                if (!markerSeen)
                    p.parsed = changed;
                return false;
            }
            // The line as the line reader hands it on: an ASCII line as it
            // is, any other decoded from code page 932.
            std::string_view line = raw;
            if (!ascii && !IsAscii(raw)) {
                std::optional<std::string> utf8 = Cp932ToUtf8(raw);
                if (!utf8) {
                    p.parsed = changed;
                    return false;
                }
                decoded = std::move(*utf8);
                line = decoded;
            }
            const long long row = firstRow + i;
            const int lineNumber = startLine + static_cast<int>(row) + 1;
            double* xy = data.row(static_cast<int>(row));
            p.parsed = ParseLine(path, lineNumber, line, loc, xy);
            if (!p.parsed)
                return false;
            p.watch.See(lineNumber, line, xy);
            ++i;
            return true;
        });
        if (p.walked && p.parsed && (i != lines || (k == markerChunk && !markerSeen)))
            p.parsed = changed;
        if (p.walked && p.parsed)
            data.PointRows(static_cast<int>(firstRow), static_cast<int>(firstRow + lines));
        const bool stops = !p.walked || !p.parsed;
        parses[k] = std::move(p);
        if (stops)
            StopAt(parseStop, k);
    });
    for (std::size_t k = 0; k <= markerChunk; ++k) {
        if (!parses[k].walked)
            return std::nullopt;
        if (!parses[k].parsed)
            return parses[k].parsed.error();
    }
    for (std::size_t k = 0; k <= markerChunk; ++k)
        watch.Follow(parses[k].watch);
    return data;
}

}  // namespace

ChunksRead ReadInChunks(Cp932LineReader& reader, const std::string& path, const cmmn::NumberLocale& loc,
                        const ReadHooks& hooks, const ReadPlan& plan)
{
    ChunksRead result{std::nullopt, nullptr, DecimalCommaWatch(loc), false};
    const auto start = SkipToStart(reader, path, &result.bom);
    if (!start) {
        result.read = start.error();
        return result;
    }
    const ChunkedBlock block(reader, reader.Offset(), plan.chunkBytes);
    const unsigned threads = plan.threads > 0 ? plan.threads : cmmn::Workers();
    cmmn::ThreadBudget& budget = plan.budget != nullptr ? *plan.budget : cmmn::ProcessThreads();
    const std::vector<ChunkCount> counts = CountChunks(block, threads, budget);
    const ChunkStep<RowLayout> layout = LayOutRows(path, *start, counts);
    if (!layout || !*layout) {
        if (layout)
            result.read = layout->error();
        return result;
    }
    if (hooks.betweenPasses)
        hooks.betweenPasses();
    result.betweenPasses = true;
    result.read =
        ParseChunks(block, path, *start, loc, counts, layout->value(), threads, budget, result.watch);
    return result;
}

}  // namespace Kestrane
