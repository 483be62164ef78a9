// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VERSIONBLOCK_H
#define QL_VERSIONBLOCK_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// The version block that every executable and plug-in of the program carries
// in an ELF section of its own, ".qlversion" (ql_add_version_block() in
// cmake/QlVersion.cmake writes it at build time). Linux has no version
// resources; this block holds the same information. All numbers are
// little-endian; offsets count from the start of the section.
//
//   0   char[8]      magic "QLVERS1" and a NUL
//   8   uint32[13]   fixed information: signature 0xFEEF04BD, structure
//                    version, file version MS, LS, product version MS, LS,
//                    flag mask, flags, operating system, file type, subtype,
//                    file date MS, LS (a 64-bit file time)
//   60  uint32       n: size in bytes of the translation value
//   64  n bytes      translation value: pairs of uint16 (language, code
//                    page); the area is padded to a multiple of 4
//   ..  strings      entries of name NUL value NUL, UTF-8, where name is
//                    "<translation id>\<key>" (e.g. "040904E4\FileVersion");
//                    an empty name ends the list
//
// Bytes after the end of the list (alignment of the section) are ignored.
namespace QlVersionBlock {

inline constexpr char kSectionName[] = ".qlversion";
inline constexpr char kMagic[8] = {'Q', 'L', 'V', 'E', 'R', 'S', '1', '\0'};
inline constexpr int kFixedWords = 13;
inline constexpr int kHeaderSize = 64;

// The contents of the ".qlversion" section of an ELF file (64-bit,
// little-endian), when it holds a well-formed block; empty for a missing or
// unreadable file, another format, a file without the section, or a damaged
// block. Section headers and sizes are checked against the file, never
// trusted.
QByteArray readFromFile(const QString &path);

// Checks the layout above, so that the accessors below can rely on it.
bool isWellFormed(const QByteArray &block);

// Word i (0..12) of the fixed information of a well-formed block.
quint32 fixedWord(const QByteArray &block, int i);

// The translation value (possibly shorter than 4 bytes).
QByteArray translationValue(const QByteArray &block);

// The value stored under "<translationId>\<key>", names compared without
// regard to case; nullopt when there is no such entry.
std::optional<QString> stringValue(const QByteArray &block, const QString &translationId,
                                   const QString &key);

} // namespace QlVersionBlock

#endif
