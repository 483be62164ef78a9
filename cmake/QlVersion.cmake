# ql_add_version_block(<target>
#     [FILE_DESCRIPTION <text>] [INTERNAL_NAME <text>] [COMMENTS <text>]
#     [COMPANY_NAME <text>] [PRODUCT_NAME <text>]
#     [LEGAL_COPYRIGHT <text>] [LEGAL_TRADEMARKS <text>] [ORIGINAL_FILENAME <text>]
#     [VERSION <a.b.c.d>] [PRODUCT_VERSION <a.b.c.d>]
#     [FLAGS <PreRelease|Patched|PrivateBuild|InfoInferred|SpecialBuild|Debug>...])
#
# Linux files carry no version resources, so every executable and plug-in of
# the program gets a version block of its own in the ELF section ".qlversion":
# this function generates a small C++ source that defines the block and adds
# it to <target>. TdfsVersionInfoResource and MdGetVersion (lib/versioninfo.h)
# read it back from the file; the byte layout is described in
# lib/versionblock.h and must stay in step with the struct written below.
#
# Defaults: both versions are the CMake project version (missing parts are 0),
# FILE_DESCRIPTION and INTERNAL_NAME the target name, ORIGINAL_FILENAME the
# target's file name. The Debug flag is set for Debug builds by itself. One
# string table is written, translation 0409/04E4 (id "040904E4").

set(QL_VERSION_COMPANY_NAME "Tarnvik" CACHE STRING "Company name in the version blocks")
set(QL_VERSION_PRODUCT_NAME "Quillane 3" CACHE STRING "Product name in the version blocks")

# "a.b.c.d" -> the two 32-bit words (as C++ literals) and the four-part text.
function(_ql_version_words version out_ms out_ls out_text)
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts count)
  if(count LESS 1 OR count GREATER 4)
    message(FATAL_ERROR "ql_add_version_block: \"${version}\" is not a version of one to four parts")
  endif()
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()
  foreach(part IN LISTS parts)
    if(NOT part MATCHES "^[0-9]+$" OR part GREATER 65535)
      message(FATAL_ERROR "ql_add_version_block: \"${version}\" has a part that is not a number from 0 to 65535")
    endif()
  endforeach()
  list(GET parts 0 a)
  list(GET parts 1 b)
  list(GET parts 2 c)
  list(GET parts 3 d)
  # Leading zeros would make math() read the parts as octal numbers.
  math(EXPR a "${a} + 0")
  math(EXPR b "${b} + 0")
  math(EXPR c "${c} + 0")
  math(EXPR d "${d} + 0")
  math(EXPR ms "(${a} << 16) | ${b}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR ls "(${c} << 16) | ${d}" OUTPUT_FORMAT HEXADECIMAL)
  set(${out_ms} "${ms}u" PARENT_SCOPE)
  set(${out_ls} "${ls}u" PARENT_SCOPE)
  set(${out_text} "${a}.${b}.${c}.${d}" PARENT_SCOPE)
endfunction()

# A C++ string literal of <text>: quotes, backslashes and line breaks escaped,
# "$" written as an octal escape so that the generator expressions evaluated
# over the generated file cannot take it for one of theirs. Other bytes
# (UTF-8) stand as they are.
function(_ql_c_literal text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "$" "\\044" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(ql_add_version_block target)
  set(one_value FILE_DESCRIPTION INTERNAL_NAME COMMENTS COMPANY_NAME PRODUCT_NAME
                LEGAL_COPYRIGHT LEGAL_TRADEMARKS ORIGINAL_FILENAME VERSION PRODUCT_VERSION)
  cmake_parse_arguments(ARG "" "${one_value}" "FLAGS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "ql_add_version_block: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "ql_add_version_block: no target ${target}")
  endif()

  foreach(item IN ITEMS VERSION PRODUCT_VERSION)
    if(NOT DEFINED ARG_${item})
      set(ARG_${item} "${PROJECT_VERSION}")
    endif()
  endforeach()
  if(NOT DEFINED ARG_FILE_DESCRIPTION)
    set(ARG_FILE_DESCRIPTION "${target}")
  endif()
  if(NOT DEFINED ARG_INTERNAL_NAME)
    set(ARG_INTERNAL_NAME "${target}")
  endif()
  if(NOT DEFINED ARG_COMPANY_NAME)
    set(ARG_COMPANY_NAME "${QL_VERSION_COMPANY_NAME}")
  endif()
  if(NOT DEFINED ARG_PRODUCT_NAME)
    set(ARG_PRODUCT_NAME "${QL_VERSION_PRODUCT_NAME}")
  endif()
  if(NOT DEFINED ARG_LEGAL_COPYRIGHT)
    set(ARG_LEGAL_COPYRIGHT "Copyright (C) ${ARG_COMPANY_NAME}")
  endif()

  _ql_version_words("${ARG_VERSION}" file_ms file_ls file_text)
  _ql_version_words("${ARG_PRODUCT_VERSION}" product_ms product_ls product_text)

  # Flag bits of the fixed information.
  set(bit_Debug 1)
  set(bit_PreRelease 2)
  set(bit_Patched 4)
  set(bit_PrivateBuild 8)
  set(bit_InfoInferred 16)
  set(bit_SpecialBuild 32)
  set(flags 0)
  foreach(flag IN LISTS ARG_FLAGS)
    if(NOT DEFINED bit_${flag})
      message(FATAL_ERROR "ql_add_version_block: unknown flag ${flag}")
    endif()
    math(EXPR flags "${flags} | ${bit_${flag}}")
  endforeach()
  math(EXPR flags "${flags}" OUTPUT_FORMAT HEXADECIMAL)

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(file_type 1)   # application
  elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
    set(file_type 2)   # dynamic library
  elseif(type STREQUAL "STATIC_LIBRARY")
    set(file_type 7)   # static library
  else()
    message(FATAL_ERROR "ql_add_version_block: ${target} is a ${type}; it has no file of its own")
  endif()

  set(strings "")
  set(translation "040904E4")
  foreach(pair IN ITEMS
      "CompanyName|COMPANY_NAME" "FileDescription|FILE_DESCRIPTION" "FileVersion|FILE_TEXT"
      "InternalName|INTERNAL_NAME" "LegalCopyright|LEGAL_COPYRIGHT"
      "LegalTrademarks|LEGAL_TRADEMARKS" "OriginalFilename|ORIGINAL_FILENAME"
      "ProductName|PRODUCT_NAME" "ProductVersion|PRODUCT_TEXT" "Comments|COMMENTS")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 key)
    list(GET pair 1 item)
    if(item STREQUAL "FILE_TEXT")
      set(value "${file_text}")
    elseif(item STREQUAL "PRODUCT_TEXT")
      set(value "${product_text}")
    elseif(item STREQUAL "ORIGINAL_FILENAME" AND NOT DEFINED ARG_ORIGINAL_FILENAME)
      set(value "")
    else()
      set(value "${ARG_${item}}")
    endif()
    if(item STREQUAL "ORIGINAL_FILENAME" AND NOT DEFINED ARG_ORIGINAL_FILENAME)
      # The file name is known only when the build is generated.
      set(value_literal "\"$<TARGET_FILE_NAME:${target}>\"")
    elseif(value STREQUAL "")
      continue()
    else()
      _ql_c_literal("${value}" value_literal)
    endif()
    # Adjacent literals keep "\0" from running into a following digit.
    string(APPEND strings "    \"${translation}\\\\${key}\" \"\\0\" ${value_literal} \"\\0\" \\\n")
  endforeach()

  get_target_property(binary_dir ${target} BINARY_DIR)
  set(output "${binary_dir}/qlversion/${target}_$<CONFIG>.cpp")
  file(GENERATE OUTPUT "${output}" CONTENT
"// Generated by ql_add_version_block() for ${target}; do not edit.
// The version block of this file, read back by TdfsVersionInfoResource.
// Byte layout: lib/versionblock.h.

namespace {

// The list of strings ends with an empty name: the literal's own NUL.
#define QL_VERSION_STRINGS \\
${strings}    \"\"

struct QlVersionBlockData
{
    char magic[8];
    unsigned int fixed[13];
    unsigned int translationSize;
    unsigned short translation[2];
    char strings[sizeof(QL_VERSION_STRINGS)];
};
static_assert(sizeof(unsigned int) == 4 && sizeof(unsigned short) == 2);

__attribute__((section(\".qlversion\"), used))
const QlVersionBlockData qlVersionBlock = {
    \"QLVERS1\",
    {
        0xFEEF04BDu,   // signature
        0x00010000u,   // structure version
        ${file_ms}, ${file_ls},   // file version ${file_text}
        ${product_ms}, ${product_ls},   // product version ${product_text}
        0x3Fu,   // flag mask
        ${flags}u | $<IF:$<CONFIG:Debug>,0x1u,0x0u>,   // flags
        0x0u,   // operating system: none of the known ones
        ${file_type}u,   // file type
        0x0u,   // subtype
        0x0u, 0x0u,   // file date
    },
    4u,
    {0x0409u, 0x04E4u},
    QL_VERSION_STRINGS
};

#undef QL_VERSION_STRINGS

} // namespace
")
  target_sources(${target} PRIVATE "${output}")
endfunction()
