#pragma once
// Reading and writing the little-endian integers and length-prefixed strings of the program's
// binary files (page documents, "Styles.data"). A string is an int32 holding its length minus
// one, then its bytes; the empty string is -1 and no bytes.
//
// ByteReader never reads past the end of its buffer: every read reports failure instead, and a
// length prefix larger than what is left fails without allocating.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : data_(bytes) {}
    // The reader only views its bytes: a temporary string would be gone before the first read.
    explicit ByteReader(std::string&&) = delete;

    std::optional<std::int32_t> readInt32();
    std::optional<std::uint8_t> readByte();
    std::optional<std::string> readRaw(std::size_t count);
    std::optional<std::string> readString(); // length-prefixed
    std::size_t remaining() const { return data_.size() - pos_; }
    std::size_t position() const { return pos_; }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

class ByteWriter {
public:
    void writeInt32(std::int32_t value);
    void writeByte(std::uint8_t value);
    void writeRaw(std::string_view text);
    void writeString(std::string_view text); // length-prefixed
    const std::string& bytes() const { return out_; }

private:
    std::string out_;
};

} // namespace vantor
