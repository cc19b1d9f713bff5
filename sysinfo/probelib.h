// The system-information library System/probelib.so, loaded with dlopen by the program when it
// prepares a system report. Its only export describes this machine and the program's
// installation as one line of XML.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Writes into dest the document: the XML declaration, then "info" holding the sections system,
// hardware, resources, internet, locale, multimedia and files, then data unchanged, then
// "</info>".
//
// data:   zero-terminated text placed last inside "info"; nullptr counts as empty.
// dest:   a caller-owned buffer of GetSystemInfoXmlBufferSize bytes. A longer document is cut at
//         the buffer's end; it is always zero-terminated and nothing is written beyond it.
// module: the handle dlopen(nullptr, ...) gave the caller, or nullptr: the files of the calling
//         program's folder are listed. The handle of another loaded object lists that object's
//         folder.
//
// Failure: when the document cannot be built (a file of the installation cannot be read, out of
// memory), dest receives the empty string. Nothing is kept between calls.
void GetSystemInfoXml(const char* data, char* dest, void* module);

typedef void (*TGetSystemInfoXml)(const char* data, char* dest, void* module);

#ifdef __cplusplus
}
#endif

enum { GetSystemInfoXmlBufferSize = 65535 };
