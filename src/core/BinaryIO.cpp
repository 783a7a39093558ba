/*
 * Reads and writes the little-endian int32, byte and length-prefixed string fields. Each reader
 * call checks remaining() first, so a short buffer gives nullopt.
 */
#include "core/BinaryIO.h"

namespace vantor {

std::optional<std::int32_t> ByteReader::readInt32()
{
    if (remaining() < 4) return std::nullopt;
    std::uint32_t v = 0;
    // Byte i is shifted by 8·i, so the bytes 01 02 00 00 give 0x0201, which is 513.
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
}

std::optional<std::uint8_t> ByteReader::readByte()
{
    if (remaining() < 1) return std::nullopt;
    return static_cast<std::uint8_t>(data_[pos_++]);
}

std::optional<std::string> ByteReader::readRaw(std::size_t count)
{
    if (remaining() < count) return std::nullopt;
    std::string out(data_.substr(pos_, count));
    pos_ += count;
    return out;
}

std::optional<std::string> ByteReader::readString()
{
    std::size_t start = pos_;
    auto prefix = readInt32();
    if (!prefix) return std::nullopt;
    // Any negative prefix, not only -1, reads as the empty string. The four prefix bytes stay
    // consumed.
    if (*prefix < 0) return std::string();
    std::size_t length = std::size_t(*prefix) + 1;
    // A prefix of 2 needs three bytes. When fewer are left, the position goes back before the
    // prefix, so a failed read consumes nothing.
    if (remaining() < length) {
        pos_ = start;
        return std::nullopt;
    }
    return readRaw(length);
}

void ByteWriter::writeInt32(std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void ByteWriter::writeByte(std::uint8_t value)
{
    out_ += static_cast<char>(value);
}

void ByteWriter::writeRaw(std::string_view text)
{
    out_ += text;
}

void ByteWriter::writeString(std::string_view text)
{
    // Writes size minus one, so "ab" is written as 1 followed by 'a' 'b', and "" as -1.
    writeInt32(static_cast<std::int32_t>(text.size()) - 1);
    out_ += text;
}

} // namespace vantor
