// The data block of a regular marker file cut into chunks that several
// threads walk at once, each with a buffer of its own. Toolkit-free.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>

#include "text/Cp932.h"
#include "text/LineReader.h"

namespace Kestrane {

// The bytes of a chunk that one thread walks. The reading thread allocates
// every thread's buffer at the most a walk reads, so that the threads that
// walk allocate nothing and leave no memory of theirs behind; its pages are
// touched only as far as the bytes read.
class ChunkBuffer {
public:
    explicit ChunkBuffer(std::size_t capacity) : bytes_(std::make_unique_for_overwrite<char[]>(capacity)) {}
    char* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }
    // At most the capacity.
    void resize(std::size_t size) { size_ = size; }
    char operator[](std::size_t i) const { return bytes_[i]; }
    operator std::string_view() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

// The data block of a regular file cut at fixed offsets into chunks, read
// with pread so that several threads can walk their chunks at once. A line
// belongs to the chunk in which it begins and is read on past the chunk's
// end; a line longer than the line reader keeps whole, or a read that fails
// or comes short, leaves the chunk to the line reader's passes.
class ChunkedBlock {
public:
    ChunkedBlock(const Cp932LineReader& reader, unsigned long long begin, std::size_t chunkBytes)
        : reader_(reader), begin_(begin), end_(std::max(begin, reader.OpenedSize())),
          chunk_(std::max<std::size_t>(chunkBytes, 1))
    {
    }

    std::size_t Chunks() const { return static_cast<std::size_t>((end_ - begin_ + chunk_ - 1) / chunk_); }
    // The most a walk reads: one byte before the chunk, the chunk, and the
    // longest line begun at its last byte; never more than the block.
    std::size_t BufferBytes() const
    {
        return static_cast<std::size_t>(
            std::min<unsigned long long>(1 + chunk_ + kWindow, end_ - begin_ + 1));
    }

    // Calls see(line, ascii) with the raw bytes of each line that begins in
    // chunk k, without its line end, in order, until see returns false;
    // `ascii` true says that the line is ASCII. False when the chunk cannot
    // be walked here.
    template <class See>
    bool Walk(std::size_t k, ChunkBuffer& buffer, See&& see) const
    {
        const unsigned long long chunkBegin = begin_ + k * chunk_;
        const unsigned long long chunkEnd = std::min<unsigned long long>(chunkBegin + chunk_, end_);
        // One byte before the chunk tells whether a line begins at its start.
        const unsigned long long from = chunkBegin == begin_ ? chunkBegin : chunkBegin - 1;
        // The chunk and a few lines after it; where a line runs on past
        // them, up to the longest line begun at the chunk's last byte.
        const unsigned long long most = std::min<unsigned long long>(chunkEnd + kWindow, end_);
        unsigned long long to = std::min<unsigned long long>(chunkEnd + kOverhang, most);
        if (!ReadInto(buffer, 0, from, to))
            return false;
        // Whether every byte read is ASCII: a data file's usual chunk, whose
        // lines then need no look for code page 932 pairs.
        bool ascii = IsAscii(buffer);
        // The offset of the line end at or after `at`; buffer.size() where
        // the bytes up to `most` hold none.
        const auto lineEnd = [&](std::size_t at, std::size_t& end) {
            end = FindLineEnd(buffer, at);
            if (end < buffer.size() || to == most)
                return true;
            const std::size_t had = buffer.size();
            if (!ReadInto(buffer, had, to, most))
                return false;
            to = most;
            ascii = false;
            end = FindLineEnd(buffer, had);
            return true;
        };
        const auto first = static_cast<std::size_t>(chunkBegin - from);
        const auto last = static_cast<std::size_t>(chunkEnd - from);
        std::size_t at = first;
        std::size_t end = 0;
        if (first > 0) {
            const char before = buffer[first - 1];
            if (before == '\r' && buffer[first] == '\n') {
                at = first + 1;
            } else if (before != '\r' && before != '\n') {
                // A line begun before the chunk runs into it.
                if (!lineEnd(first, end))
                    return false;
                if (end == buffer.size())
                    return true;
                at = AfterLineEnd(buffer, end);
            }
        }
        while (at < last) {
            if (!lineEnd(at, end))
                return false;
            if (end - at > kWindow || (end == buffer.size() && to != end_))
                return false;
            if (!see(std::string_view(buffer).substr(at, end - at), ascii) || end == buffer.size())
                return true;
            at = AfterLineEnd(buffer, end);
        }
        return true;
    }

private:
    static constexpr std::size_t kWindow = Cp932LineReader::kKeepWindow;
    // Bytes read past a chunk at first: a few lines of a data file.
    static constexpr std::size_t kOverhang = 4096;

    // The file's bytes from `from` to `to` into buffer from `at` on, the
    // buffer cut there; false where they cannot all be read.
    bool ReadInto(ChunkBuffer& buffer, std::size_t at, unsigned long long from, unsigned long long to) const
    {
        const auto size = static_cast<std::size_t>(to - from);
        buffer.resize(at + size);
        const auto got = reader_.ReadAt(from, buffer.data() + at, size);
        return got && *got == size;
    }

    // Where the line after the line end at bytes[end] begins: CR LF is one
    // line end. Past a CR at the buffer's end, the next line begins after the
    // chunk either way.
    static std::size_t AfterLineEnd(std::string_view bytes, std::size_t end)
    {
        return bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2 : end + 1;
    }

    const Cp932LineReader& reader_;
    unsigned long long begin_;
    unsigned long long end_;  // the file's size when it was opened
    std::size_t chunk_;
};

}  // namespace Kestrane
