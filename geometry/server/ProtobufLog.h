// The protocol-buffer runtime's own messages, as the server lets them out. The runtime
// writes a line to standard error for every frame whose text fields are no UTF-8, and a
// host that never reads standard error would see the server stop once the pipe is full:
// the server shows the first few of those messages there as lines of its own, and drops
// the rest, so that its standard error never takes more than a few kilobytes.
#pragma once

namespace bvx::server {

// From now on, for the rest of the process.
void keepProtobufMessagesBounded();

}  // namespace bvx::server
