/* The C call interface of libBvxGeoC.so: the geometry engine inside the host's process.
 *
 * Two functions run a command line of the geometry command set (no program name: the
 * subcommand name first) and hand back its output text and its error text; two run an
 * encoded BvxGeo.Command and hand back the encoded BvxGeo.CommandResponse, without frames;
 * two free what the allocating variants handed out. Nothing is returned: a failed command
 * comes back as error text or as the response's error_response, bytes that are no Command
 * with a case as the generic error COMMAND_INVALID, and a response longer than an int32_t
 * can count (2147483647 bytes) as the command's error. No call prints, exits or lets an
 * exception out, and calls never overlap: each holds one process-wide lock.
 *
 * Texts are UTF-8 and end with a zero byte; an ill-formed argument byte sequence reads as
 * U+FFFD. Lengths and capacities are byte counts. Blocks handed out belong to the caller
 * until passed to the matching deallocation function, and must be freed in no other way.
 *
 * The library carries its own copy of the schema: a process that loads it must not link
 * generated code of BvxGeo.proto itself (the protocol-buffer runtime refuses a schema
 * registered twice). */
#ifndef BVXGEOC_H
#define BVXGEOC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define BVXGEOC_EXPORT __attribute__((visibility("default")))

/* Each text goes to its buffer, cut to capacity - 1 bytes when longer (possibly inside a
 * character) and always ended by a zero byte; a null buffer or a capacity of 0 or less
 * leaves that buffer untouched. Nothing tells the caller that a text was cut. A negative
 * argumentCount runs the empty command line. */
BVXGEOC_EXPORT void BvxGeoExecuteCommand(int32_t argumentCount, const char* const* arguments,
                                         char* output, int32_t outputCapacity, char* error,
                                         int32_t errorCapacity);

/* Stores each text, in a block of its own, through its pointer; a null pointer frees that
 * text at once. */
BVXGEOC_EXPORT void BvxGeoExecuteCommandWithAllocatedResult(int32_t argumentCount,
                                                            const char* const* arguments,
                                                            char** output, char** error);

/* Frees the blocks of BvxGeoExecuteCommandWithAllocatedResult; null pointers are skipped. */
BVXGEOC_EXPORT void BvxGeoDeallocateExecuteCommandResult(char* output, char* error);

/* *responseLength holds the capacity of response on the way in. The first
 * min(capacity, size) bytes of the encoded response are copied; *responseLength then holds
 * that count, or the whole size when the capacity was 0 or less (or responseLength null:
 * no bytes). A capacity of 0 so asks for the size; a smaller capacity gets the response
 * cut, no longer decodable. A null commandBytes or a negative commandLength reads no
 * bytes. */
BVXGEOC_EXPORT void BvxGeoExecuteProtobufCommand(const uint8_t* commandBytes, int32_t commandLength,
                                                 uint8_t* response, int32_t* responseLength);

/* Stores the encoded response, in a block of its own, through response (a null pointer
 * frees it at once) and its size through responseLength. */
BVXGEOC_EXPORT void BvxGeoExecuteProtobufCommandWithAllocatedResponse(const uint8_t* commandBytes,
                                                                      int32_t commandLength,
                                                                      uint8_t** response,
                                                                      int32_t* responseLength);

/* Frees the block of BvxGeoExecuteProtobufCommandWithAllocatedResponse; null is skipped. */
BVXGEOC_EXPORT void BvxGeoDeallocateExecuteProtobufCommandResponse(uint8_t* response);

#ifdef __cplusplus
}
#endif

#endif
