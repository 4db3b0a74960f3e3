// The pak archive format, shared by the reader and the packer.
// All integers are little-endian; every byte of the file is stored XOR PAK_SCRAMBLE.
// Layout: u32 magic, u32 version, directory entries (u8 flags, u8 name length, name with
// '\' separators, u32 size, FILETIME low dword first) ended by a flags byte with
// PAK_FLAG_END or by the end of the file, then the entries' data back to back.
#pragma once

#include <cstdint>

inline constexpr uint32_t PAK_MAGIC = 0xBAC04AC0u;
inline constexpr uint32_t PAK_VERSION = 0;
inline constexpr uint8_t PAK_FLAG_END = 0x80;
inline constexpr uint8_t PAK_SCRAMBLE = 0xA7;

// A name length is one byte.
inline constexpr uint32_t PAK_MAX_NAME = 255;
// Offsets and sizes are read as signed 32-bit values, so archives stay below 2 GiB.
inline constexpr uint64_t PAK_MAX_ARCHIVE_SIZE = 0x7FFFFFFFu;

inline constexpr uint32_t PAK_HEADER_SIZE = 8;
// Flags, name length, size and time stamp; the name comes on top.
inline constexpr uint32_t PAK_ENTRY_FIXED_SIZE = 1 + 1 + 4 + 8;
