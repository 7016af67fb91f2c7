// The draw-vector sender: the last step between a list of draw vectors and the machine.
// SendDrawVectors turns a drag knife's blade to its starting angle, collects vectors
// into the pending batch (PendingDrawVectors.h) and hands full batches to a sender
// strategy. DefaultDrawVectorSender sends them one by one (single draw vector) or in
// packed commands sized by the free space the machine reports in its drawing buffer,
// re-sending what the machine refuses and telling a full buffer from a fault by the
// machine status.
//
// Results are PBBridgeError codes: 1 success, 2 the user paused the machine (the caller
// waits and calls again with the same list, which resumes at its first vector not yet
// acknowledged, as a move), -8 no valid exchange for 60 s, -10 no device or a failed
// status read, -13 a machine error, -23 the mat is out or the job was aborted, -44 a
// motor limit, -45 a command of the send failed for good (the bridge stopped with it;
// nothing the machine would have answered is read after it), -53 the machine refused
// for 60 s without an error. Every refused or
// failed send, and every send ended by the bridge stopping, is reported to the host
// with the acknowledge notice (status 146); pauses are not.
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "device/DeviceServices.h"

class ACKCommand;
class BrivexDevice;
class RunningJob;

// `vectors` are the caller's, made with `algorithm`; on a result other than 1 their
// completed flags tell what the machine took. `reverse` sends them backwards;
// `bladeAlignMode` is a PBBladeAlignOptions value and `bladeAlignRepeat` how often the
// blade is turned first; `flush` sends what is pending now. Vectors with a point that
// is not finite are refused with -8 before anything is collected.
int SendDrawVectors(BrivexDevice* device, RunningJob* interaction, NativeModel::Bridge::PBDrawVectors& vectors,
                    int algorithm, bool reverse, int bladeAlignMode, bool flush, int bladeAlignRepeat,
                    const DrawVectorSender& sender);

// The sender strategy every caller passes: marks `completed` and `attempting_to_send`
// of the given vectors.
int DefaultDrawVectorSender(BrivexDevice* device, RunningJob* interaction, NativeModel::Bridge::PBDrawVectors& vectors);

// One packed command; empties `vectors` once the machine acknowledged them.
int SendDrawVectorBatch(BrivexDevice* device, RunningJob* interaction, NativeModel::Bridge::PBDrawVectors& vectors);

// One vector with the single draw-vector command; 0 when it was not acknowledged, -45
// when its command failed for good.
int SendSingleDrawVector(BrivexDevice* device, const NativeModel::Bridge::PBDrawVector& vector);

// Tells the host that a draw command ended refused or failed, with the machine's
// acknowledge fields.
void PostDrawVectorAckNotice(const ACKCommand& ack);
