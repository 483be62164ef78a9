// SPDX-License-Identifier: LicenseRef-Proprietary
// The GMime and GObject functions the mail import calls, bound to GMime on
// the first call (see qllazylibrary.h): the program starts without GMime
// and the GIO, GPGME and IDN libraries it pulls in. Hidden, so that they
// stand in for GMime in the program only. Without GMime no message is
// parsed: every mail reads as one without an export, and stays on the
// server.

// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include "qllazylibrary.h"

namespace {

// GObject comes with GMime: its functions are found through GMime's handle.
const char *const GMime = "libgmime-3.0.so.0";

} // namespace

QL_LAZY_ENTRY void g_mime_init(void)
{
    QL_LAZY_DO(GMime, g_mime_init);
}

QL_LAZY_ENTRY GMimeStream *g_mime_stream_mem_new(void)
{
    QL_LAZY_CALL(GMime, g_mime_stream_mem_new, nullptr);
}

QL_LAZY_ENTRY GMimeStream *g_mime_stream_mem_new_with_buffer(const char *buffer, size_t length)
{
    QL_LAZY_CALL(GMime, g_mime_stream_mem_new_with_buffer, nullptr, buffer, length);
}

QL_LAZY_ENTRY GByteArray *g_mime_stream_mem_get_byte_array(GMimeStreamMem *stream)
{
    QL_LAZY_CALL(GMime, g_mime_stream_mem_get_byte_array, nullptr, stream);
}

QL_LAZY_ENTRY GType g_mime_stream_mem_get_type(void)
{
    QL_LAZY_CALL(GMime, g_mime_stream_mem_get_type, GType(0));
}

QL_LAZY_ENTRY GType g_mime_part_get_type(void)
{
    QL_LAZY_CALL(GMime, g_mime_part_get_type, GType(0));
}

QL_LAZY_ENTRY const char *g_mime_part_get_filename(GMimePart *part)
{
    QL_LAZY_CALL(GMime, g_mime_part_get_filename, nullptr, part);
}

QL_LAZY_ENTRY GMimeDataWrapper *g_mime_part_get_content(GMimePart *part)
{
    QL_LAZY_CALL(GMime, g_mime_part_get_content, nullptr, part);
}

QL_LAZY_ENTRY ssize_t g_mime_data_wrapper_write_to_stream(GMimeDataWrapper *wrapper, GMimeStream *stream)
{
    QL_LAZY_CALL(GMime, g_mime_data_wrapper_write_to_stream, -1, wrapper, stream);
}

QL_LAZY_ENTRY GMimeParser *g_mime_parser_new_with_stream(GMimeStream *stream)
{
    QL_LAZY_CALL(GMime, g_mime_parser_new_with_stream, nullptr, stream);
}

QL_LAZY_ENTRY GMimeMessage *g_mime_parser_construct_message(GMimeParser *parser, GMimeParserOptions *options)
{
    QL_LAZY_CALL(GMime, g_mime_parser_construct_message, nullptr, parser, options);
}

QL_LAZY_ENTRY void g_mime_message_foreach(GMimeMessage *message, GMimeObjectForeachFunc callback, gpointer data)
{
    QL_LAZY_DO(GMime, g_mime_message_foreach, message, callback, data);
}

QL_LAZY_ENTRY void g_object_unref(gpointer object)
{
    QL_LAZY_DO(GMime, g_object_unref, object);
}

QL_LAZY_ENTRY gboolean g_type_check_instance_is_a(GTypeInstance *instance, GType type)
{
    QL_LAZY_CALL(GMime, g_type_check_instance_is_a, FALSE, instance, type);
}

QL_LAZY_ENTRY GTypeInstance *g_type_check_instance_cast(GTypeInstance *instance, GType type)
{
    QL_LAZY_CALL(GMime, g_type_check_instance_cast, instance, instance, type);
}
