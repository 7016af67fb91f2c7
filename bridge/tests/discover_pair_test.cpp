// The discover-and-pair job (1900) in-process, as the host drives it, with the
// program's discovery and pairing entries over a scripted Bluetooth daemon: the host
// asking to discover again, picking a machine to pair, picking one without a key,
// closing the job while it waits, and the failures that end it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JobHost.h"
#include "ScriptedBluetoothInquiry.h"
#include "VirtualClock.h"
#include "bridge/BridgeCallbacks.h"

namespace nb = NativeModel::Bridge;
using Pairing = ScriptedBluetoothInquiry::Pairing;

namespace {

constexpr int kDiscoverPair = nb::riDISCOVERPAIR;

class DiscoverPairJob : public ::testing::Test {
 protected:
  void SetUp() override {
    BridgeCallbacks callbacks;
    callbacks.discoverBluetooth = &DiscoverBluetoothCallback;
    callbacks.pairBluetooth = &PairBluetoothCallback;
    StoreBridgeCallbacks(callbacks);
    // The leading true stands for a present adapter. The headphones are there so that a listing
    // can show they are filtered out.
    daemon.SetScript({true, {{"dev_1", "Ostrel3-0001"}, {"dev_2", "Headphones"}, {"dev_3", "Krennit-7"}}});
  }
  void TearDown() override {
    // The host goes first, so that no job is left using the entries when they are taken away.
    host.reset();
    StoreBridgeCallbacks({});
  }

  static nb::PBCommonBridge PairWith(const std::string& key) {
    nb::PBCommonBridge update;
    update.mutable_device()->set_key(key);
    return update;
  }

  // The messages after the start reply.
  std::vector<nb::PBCommonBridge> SentAfterStart() const {
    std::vector<nb::PBCommonBridge> sent = host->Sent();
    sent.erase(sent.begin());
    return sent;
  }

  ScriptedBluetoothInquiry daemon;
  VirtualClock clock;
  // Declared last and so destroyed first, while the daemon and the clock still exist.
  std::unique_ptr<JobHost> host = std::make_unique<JobHost>();
};

std::vector<int> StatusesOf(const std::vector<nb::PBCommonBridge>& messages) {
  std::vector<int> statuses;
  for (const nb::PBCommonBridge& message : messages) statuses.push_back(message.status());
  return statuses;
}

TEST_F(DiscoverPairJob, DiscoversAgainOnEachAskAndPairsTheMachineTheHostPicks) {
  host->Start(kDiscoverPair);
  ASSERT_TRUE(host->WaitForStatus(nb::riDISCOVERPAIRDiscover));
  // The script may change only after the first listing has arrived, or the first pass could
  // already see the shorter one. The passes after it then list one machine instead of two.
  daemon.SetScript({true, {{"dev_3", "Krennit-7"}}});
  host->Update(kDiscoverPair, nb::riDISCOVERPAIRDiscover);
  // The number is the total of such messages so far, not the number still to come.
  ASSERT_TRUE(host->WaitForStatus(nb::riDISCOVERPAIRDiscover, 2));
  host->Update(kDiscoverPair, nb::riDISCOVERPAIRDiscover);
  ASSERT_TRUE(host->WaitForStatus(nb::riDISCOVERPAIRDiscover, 3));
  // The host picks by the key it was shown, the machine's name; the daemon records its own id, so
  // Krennit-7 has to be turned back into dev_3.
  host->Update(kDiscoverPair, nb::riDISCOVERPAIRPair, PairWith("Krennit-7"));
  ASSERT_TRUE(host->WaitUntilEnded());

  const std::vector<nb::PBCommonBridge> sent = SentAfterStart();
  EXPECT_EQ(StatusesOf(sent),
            (std::vector<int>{nb::riDISCOVERPAIRDiscover, nb::riDISCOVERPAIRDiscover, nb::riDISCOVERPAIRDiscover,
                              nb::riDISCOVERPAIRPair, nb::riCloseInteractionSuccess}));
  ASSERT_EQ(sent[0].device_list_size(), 2) << "only machines are listed";
  EXPECT_EQ(sent[0].device_list(0).key(), "Ostrel3-0001");
  EXPECT_EQ(sent[0].device_list(1).key(), "Krennit-7");
  EXPECT_EQ(sent[1].device_list_size(), 1) << "each pass lists afresh";
  EXPECT_EQ(sent[0].handle().current_interaction(), kDiscoverPair);
  EXPECT_EQ(sent[3].device().key(), "Krennit-7");
  EXPECT_EQ(sent[3].result(), nb::kSuccess);
  EXPECT_EQ(daemon.Inquiries(), 3);
  EXPECT_EQ(daemon.PairedIds(), std::vector<std::string>{"dev_3"});
}

TEST_F(DiscoverPairJob, APickWithoutAKeyCompletesWithoutPairing) {
  host->Start(kDiscoverPair);
  ASSERT_TRUE(host->WaitForStatus(nb::riDISCOVERPAIRDiscover));
  // An empty key is not a failure: the pair status is still reported and the job closes as a
  // success, but no pairing reaches the daemon.
  host->Update(kDiscoverPair, nb::riDISCOVERPAIRPair, PairWith(""));
  ASSERT_TRUE(host->WaitUntilEnded());
  EXPECT_EQ(StatusesOf(SentAfterStart()),
            (std::vector<int>{nb::riDISCOVERPAIRDiscover, nb::riDISCOVERPAIRPair, nb::riCloseInteractionSuccess}));
  EXPECT_TRUE(daemon.PairedIds().empty());
}

TEST_F(DiscoverPairJob, TheHostClosingTheJobWhileItWaitsEndsIt) {
  host->Start(kDiscoverPair);
  ASSERT_TRUE(host->WaitForStatus(nb::riDISCOVERPAIRDiscover));
  // Waiting for the listing first makes sure the close meets a job that waits for the host and not
  // one still discovering.
  host->Close(kDiscoverPair);
  ASSERT_TRUE(host->WaitUntilEnded());
  // The job's own closing report (status 0 with error 1) is one the manager holds back
  // while the bridge is stopped; the host hears only that the job closed.
  EXPECT_EQ(StatusesOf(SentAfterStart()),
            (std::vector<int>{nb::riDISCOVERPAIRDiscover, nb::riCloseInteractionSuccess}));
  EXPECT_TRUE(daemon.PairedIds().empty());
}

TEST_F(DiscoverPairJob, FailuresEndTheJobWithTheirResult) {
  struct Case {
    const char* name;
    ScriptedBluetoothInquiry::Script script;
    bool discovery;  // the frame has a discovery entry
    bool pick;       // the host picks a machine after the first listing
    std::vector<int> statuses;
    // The error carried by the riError message. Nothing in range and a failed pairing leave it at
    // 0, so there only the status shows the failure.
    int bridgeError;
  };
  const std::vector<Case> cases = {
      {"no adapter", {false, {{"dev_1", "Ostrel3-0001"}}}, true, false, {nb::riError}, nb::kNoBluetoohAdapter},
      {"nothing in range", {true, {}}, true, false, {nb::riError}, 0},
      {"no discovery entry", {true, {{"dev_1", "Ostrel3-0001"}}}, false, false, {nb::riError}, nb::kInvalidCommand},
      {"pairing fails",
       {true, {{"dev_1", "Ostrel3-0001"}}, true, Pairing::kFails},
       true,
       true,
       {nb::riDISCOVERPAIRDiscover, nb::riError},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host per case starts with an empty message list, which the exact status comparison
    // depends on. The old one is dropped first so that two hosts do not exist at once.
    host.reset();
    host = std::make_unique<JobHost>();
    daemon.SetScript(c.script);
    // The stored set is replaced as a whole, so storing only the pairing entry leaves the job
    // without a discovery entry.
    if (!c.discovery) {
      BridgeCallbacks callbacks;
      callbacks.pairBluetooth = &PairBluetoothCallback;
      StoreBridgeCallbacks(callbacks);
    }
    nb::PBCommonBridge start;
    start.set_result(nb::kSuccess);  // what the host's request carries is no outcome
    host->Start(kDiscoverPair, start);
    if (c.pick) {
      ASSERT_TRUE(host->WaitForStatus(nb::riDISCOVERPAIRDiscover));
      host->Update(kDiscoverPair, nb::riDISCOVERPAIRPair, PairWith("Ostrel3-0001"));
    }
    ASSERT_TRUE(host->WaitUntilEnded());
    const std::vector<nb::PBCommonBridge> sent = SentAfterStart();
    std::vector<int> expected = c.statuses;
    expected.push_back(nb::riCloseInteractionSuccess);
    EXPECT_EQ(StatusesOf(sent), expected);
    // The last message is the close, so the riError with its result stands one before it.
    EXPECT_EQ(sent[sent.size() - 2].bridge_error(), c.bridgeError);
    // Puts back both entries, since a case may have removed the discovery one and gtest itself
    // runs SetUp just once for the whole test. The script it sets is replaced by the next case.
    SetUp();
  }
}

}  // namespace
