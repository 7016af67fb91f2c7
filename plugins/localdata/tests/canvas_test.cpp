// The offline canvas catalogue through real sessions: identifiers, files, entity
// links, listing, reading, committing and deleting.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <filesystem>

#include "LocalDataSession.h"

namespace localdata_test {
namespace {

// Checks the canvas requests by sending lists of them through RunSession and comparing the
// replies, the files in the user folder and, in one test, the database itself. The small builders
// make one envelope each, and a reply sits at the same index as its request, so adding a request
// to a list shifts the indexes checked after it. Canvas id 0 asks the program to choose an id,
// which it takes from the negative numbers downwards. Several tests run a second session on the
// same Sandbox to see what was really stored.
Envelope SetCanvas(int64_t id, const std::string& json, std::vector<uint32_t> entities = {},
                   const std::string& preview = "") {
  Envelope envelope;
  auto* canvas = envelope.mutable_request_set_canvas_data()->mutable_canvas_data();
  canvas->set_canvas_id(id);
  canvas->set_canvas_json(json);
  canvas->set_canvas_details("details of " + json);
  canvas->set_preview_image(preview);
  for (const uint32_t entity : entities) canvas->add_entity_ids(entity);
  return envelope;
}

// An empty list asks for no canvases and gets none, unlike an empty list in DeleteCanvases.
Envelope GetCanvases(std::vector<int64_t> ids) {
  Envelope envelope;
  auto* request = envelope.mutable_request_get_canvas_data();
  for (const int64_t id : ids) request->add_canvas_ids(id);
  return envelope;
}

// An empty list deletes every canvas, as DeleteSomeOrAll checks.
Envelope DeleteCanvases(std::vector<int64_t> ids) {
  Envelope envelope;
  auto* request = envelope.mutable_request_delete_canvases_by_ids();
  for (const int64_t id : ids) request->add_canvas_ids(id);
  return envelope;
}

Envelope AllIds() {
  Envelope envelope;
  envelope.mutable_request_get_all_canvas_ids();
  return envelope;
}

Envelope CanvasesFor(std::vector<uint32_t> entities) {
  Envelope envelope;
  auto* request = envelope.mutable_request_get_canvases_for_entity_ids();
  for (const uint32_t entity : entities) request->add_entity_ids(entity);
  return envelope;
}

// A reply of another kind yields the default empty message and so an empty vector; an empty result
// alone does not show that the listing succeeded.
std::vector<int64_t> Ids(const Envelope& reply) {
  const auto& ids = reply.response_get_all_canvas_ids().canvas_ids();
  return std::vector<int64_t>(ids.begin(), ids.end());
}

TEST(LocalDataCanvases, StoreListReadAndReplace) {
  Sandbox sandbox;
  // Selects the set request but leaves its canvas_data unset.
  Envelope noData;
  noData.mutable_request_set_canvas_data();
  const Session session = RunSession(
      sandbox, 5,
      {AllIds(), SetCanvas(0, "first", {7}, "PNG"), SetCanvas(5, "five", {7, 8}), SetCanvas(0, "second"), noData,
       AllIds(), GetCanvases({-1, 5}), SetCanvas(5, "five again", {}), GetCanvases({5}), GetCanvases({})});
  ASSERT_EQ(session.replies.size(), 10u);
  // Checked first because an error reply would read as default values in the comparisons below.
  for (const Envelope& reply : session.replies)
    ASSERT_FALSE(reply.has_response_error()) << reply.response_error().error();
  EXPECT_TRUE(Ids(session.replies[0]).empty());
  // The three canvases without an id get -1, -2 and -3 in order of arrival; storing the canvas
  // with id 5 in between does not use up a number.
  EXPECT_EQ(session.replies[1].response_set_canvas_data().canvas_id(), -1);
  EXPECT_EQ(session.replies[2].response_set_canvas_data().canvas_id(), 5);
  EXPECT_EQ(session.replies[3].response_set_canvas_data().canvas_id(), -2);
  // The request without canvas_data counts as an empty canvas with id 0 and is stored too.
  EXPECT_EQ(session.replies[4].response_set_canvas_data().canvas_id(), -3);
  // The listing is in ascending numeric order, not in the order of storing.
  EXPECT_EQ(Ids(session.replies[5]), (std::vector<int64_t>{-3, -2, -1, 5}));

  const auto& canvases = session.replies[6].response_get_canvas_data().canvases();
  ASSERT_EQ(canvases.size(), 2);
  EXPECT_EQ(canvases[0].canvas_id(), -1);
  EXPECT_EQ(canvases[0].canvas_json(), "first");
  EXPECT_EQ(canvases[0].canvas_details(), "details of first");
  // The image bytes are not sent back; the reply names the file that holds them.
  EXPECT_EQ(canvases[0].preview_image(), "");
  EXPECT_EQ(canvases[0].preview_image_url(), sandbox.userFolder(5) + "/Canvases/-1/Preview.png");
  EXPECT_EQ(std::vector<uint32_t>(canvases[0].entity_ids().begin(), canvases[0].entity_ids().end()),
            std::vector<uint32_t>{7});
  // Request 6 ran before canvas 5 was stored again, so both links, 7 and 8, are still there.
  EXPECT_EQ(canvases[1].entity_ids_size(), 2);
  // The preview lies on disk as the plain bytes that were sent.
  EXPECT_EQ(ReadFile(sandbox.userFolder(5) + "/Canvases/-1/Preview.png"), "PNG");

  // Stored again: files replaced whole, links replaced by exactly the new list.
  const auto& replaced = session.replies[8].response_get_canvas_data().canvases();
  ASSERT_EQ(replaced.size(), 1);
  EXPECT_EQ(replaced[0].canvas_json(), "five again");
  EXPECT_EQ(replaced[0].entity_ids_size(), 0);
  EXPECT_EQ(session.replies[9].response_get_canvas_data().canvases_size(), 0);

  // The empty canvas got three empty files; no staging leftovers anywhere.
  EXPECT_EQ(ListTree(sandbox.userFolder(5) + "/Canvases/-3"),
            (std::vector<std::string>{"Details", "JSON", "Preview.png"}));
  // Looks through the whole user folder, not just Canvases.
  for (const std::string& path : ListTree(sandbox.userFolder(5))) EXPECT_EQ(path.find(".Staging"), std::string::npos);
}

// Storing -2147483647 by hand leaves exactly one id below it. The first canvas without an id takes
// -2147483648, and the next one has to be refused without changing anything.
TEST(LocalDataCanvases, LocalIdsStopAtTheLowest32BitIdAndTheStoreStaysAsItWas) {
  Sandbox sandbox;
  constexpr int64_t kLowest = -2147483648LL;
  const Session session =
      RunSession(sandbox, 5,
                 {SetCanvas(kLowest + 1, "host low", {3}), SetCanvas(0, "the last local id"), AllIds(),
                  SetCanvas(0, "no id left", {4}), AllIds(), SetCanvas(7, "host seven"), GetCanvases({kLowest})});
  EXPECT_EQ(session.raw.exitStatus, 0);
  ASSERT_EQ(session.replies.size(), 7u);
  EXPECT_EQ(session.replies[1].response_set_canvas_data().canvas_id(), kLowest);
  // Reply 4 below must give this same list, which shows that the refused canvas added no row.
  EXPECT_EQ(Ids(session.replies[2]), (std::vector<int64_t>{kLowest, kLowest + 1}));
  EXPECT_EQ(session.replies[3].response_error().error(),
            "No canvas id is left below -2147483648 for a canvas without one");
  // The error answer carries the refused request along with the error text.
  EXPECT_TRUE(session.replies[3].has_request_set_canvas_data());
  EXPECT_EQ(Ids(session.replies[4]), (std::vector<int64_t>{kLowest, kLowest + 1}));
  // The session goes on, and what was stored before is untouched.
  EXPECT_EQ(session.replies[5].response_set_canvas_data().canvas_id(), 7);
  // Had the refused canvas reused the lowest id, its text would show here.
  EXPECT_EQ(session.replies[6].response_get_canvas_data().canvases(0).canvas_json(), "the last local id");
  // ListTree sorts as text, which is why -2147483647 comes before -2147483648. The list is
  // complete, so a folder left by the refused canvas would show up.
  EXPECT_EQ(
      ListTree(sandbox.userFolder(5) + "/Canvases"),
      (std::vector<std::string>{"-2147483647", "-2147483647/Details", "-2147483647/JSON", "-2147483647/Preview.png",
                                "-2147483648", "-2147483648/Details", "-2147483648/JSON", "-2147483648/Preview.png",
                                "7", "7/Details", "7/JSON", "7/Preview.png"}));
  // Only the refused canvas named entity 4. Asking in a new session shows that its link did not
  // reach the stored database either.
  Envelope linked;
  linked.mutable_request_get_canvases_for_entity_ids()->add_entity_ids(4);
  const Session reopened = RunSession(sandbox, 5, {linked});
  ASSERT_EQ(reopened.replies.size(), 1u);
  EXPECT_EQ(reopened.replies[0].response_get_canvases_for_entity_ids().entity_id_canvases_data(0).canvas_ids_size(), 0);
}

// The first session leaves canvases 5 and -1 linked to entity 7, and canvas 9 without links.
TEST(LocalDataCanvases, ReadingMissingCanvasesAndEntityLinks) {
  Sandbox sandbox;
  const Session first = RunSession(sandbox, 5, {SetCanvas(5, "a", {7}), SetCanvas(0, "b", {7}), SetCanvas(9, "c")});
  ASSERT_EQ(first.raw.exitStatus, 0);
  // Links may repeat: a second (7 -> 5) pair.
  Envelope links;
  auto* link = links.mutable_request_set_canvas_entity_ids()->add_entity_id_to_canvas_data();
  link->set_canvas_id(5);
  link->add_entity_ids(7);
  link->add_entity_ids(7);
  // Deletes the files behind the program's back, so the database still knows canvas 9.
  std::filesystem::remove_all(sandbox.userFolder(5) + "/Canvases/9");

  const Session session = RunSession(
      sandbox, 5,
      {GetCanvases({5, 12}), GetCanvases({9}), links, CanvasesFor({7, 8}), CanvasesFor({}), GetCanvases({5})});
  ASSERT_EQ(session.replies.size(), 6u);
  // One unknown id fails the whole request, even though canvas 5 exists.
  EXPECT_EQ(session.replies[0].response_error().error(), "Invalid canvas id given: 12");
  EXPECT_TRUE(session.replies[0].has_request_get_canvas_data());
  // A row whose folder went is skipped quietly.
  EXPECT_EQ(session.replies[1].response_get_canvas_data().canvases_size(), 0);
  const auto& entities = session.replies[3].response_get_canvases_for_entity_ids().entity_id_canvases_data();
  ASSERT_EQ(entities.size(), 2);
  EXPECT_EQ(entities[0].entity_id(), 7u);
  // Canvas 5 is now linked to entity 7 twice, yet it is listed once, and the ids are ascending.
  EXPECT_EQ(std::vector<int64_t>(entities[0].canvas_ids().begin(), entities[0].canvas_ids().end()),
            (std::vector<int64_t>{-1, 5}));
  EXPECT_EQ(entities[1].entity_id(), 8u);
  // An entity without links still gets an entry, so the entries match the asked entities one for
  // one.
  EXPECT_EQ(entities[1].canvas_ids_size(), 0);
  EXPECT_EQ(session.replies[4].response_get_canvases_for_entity_ids().entity_id_canvases_data_size(), 0);
  // Canvas 5 had one link and the request named two. The result is 2 and not 3, so the request
  // replaces the links of a canvas rather than adding to them.
  EXPECT_EQ(session.replies[5].response_get_canvas_data().canvases(0).entity_ids_size(), 2);
}

// The entity links are found through an index on each column, so that a lookup does not
// read every link of the library; a store from a build without them gains both at its
// next start, and every answer stays as it was, repeats and order included.
TEST(LocalDataCanvases, LinksAreLookedUpThroughIndexesThatOlderStoresGainAtStart) {
  Sandbox sandbox;
  const std::string user = sandbox.userFolder(5);
  const std::vector<Envelope> reads = {GetCanvases({5, -1}), CanvasesFor({7, 8, 9})};
  // The reads at the end, replies 2 and 3, are the baseline for the session after the indexes are
  // dropped.
  const Session first =
      RunSession(sandbox, 5, {SetCanvas(5, "five", {9, 7, 9}), SetCanvas(0, "local", {7}), reads[0], reads[1]});
  ASSERT_EQ(first.replies.size(), 4u);
  // Opens the database afresh on each call, with the key taken from the user packet. The key has
  // to be set before the first statement, since the file cannot be read without it.
  const auto indexes = [&] {
    SQLite::Database db(user + "/metadata.db", SQLite::OPEN_READONLY);
    db.key(ReadUserPacket(user).user_key());
    SQLite::Statement select(
        db, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'CanvasEntityIDs' ORDER BY name");
    std::vector<std::string> names;
    while (select.executeStep()) names.push_back(select.getColumn(0).getString());
    return names;
  };
  const std::vector<std::string> expected{"CanvasEntityIDsByCanvasID", "CanvasEntityIDsByEntityID"};
  EXPECT_EQ(indexes(), expected);
  {
    // Puts the store into the state of one without indexes. The block closes this connection
    // before the next session opens the same file.
    SQLite::Database db(user + "/metadata.db", SQLite::OPEN_READWRITE);
    db.key(ReadUserPacket(user).user_key());
    db.exec("DROP INDEX CanvasEntityIDsByCanvasID");
    db.exec("DROP INDEX CanvasEntityIDsByEntityID");
  }

  const Session reopened = RunSession(sandbox, 5, reads);
  ASSERT_EQ(reopened.replies.size(), 2u);
  // Comparing the serialized bytes makes order and repeats count, not just the set of ids.
  EXPECT_EQ(reopened.replies[0].response_get_canvas_data().SerializeAsString(),
            first.replies[2].response_get_canvas_data().SerializeAsString());
  EXPECT_EQ(reopened.replies[1].response_get_canvases_for_entity_ids().SerializeAsString(),
            first.replies[3].response_get_canvases_for_entity_ids().SerializeAsString());
  const auto& five = reopened.replies[0].response_get_canvas_data().canvases(0);
  // The links come back in the order they were given, with the repeated 9 kept; an index that
  // sorted them would give 7, 9, 9.
  EXPECT_EQ(std::vector<uint32_t>(five.entity_ids().begin(), five.entity_ids().end()),
            (std::vector<uint32_t>{9, 7, 9}));
  // The session between the two checks sent only reads, so starting it was enough to create the
  // indexes again.
  EXPECT_EQ(indexes(), expected);

  SQLite::Database db(user + "/metadata.db", SQLite::OPEN_READONLY);
  db.key(ReadUserPacket(user).user_key());
  // One lookup in each direction, since an index on one column does not help a search on the
  // other.
  const struct {
    const char* lookup;
    const char* index;
  } plans[] = {
      {"SELECT EntityID FROM CanvasEntityIDs WHERE CanvasID = 5", "CanvasEntityIDsByCanvasID"},
      {"SELECT CanvasID FROM CanvasEntityIDs WHERE EntityID = 7", "CanvasEntityIDsByEntityID"},
  };
  for (const auto& plan : plans) {
    // Column 3 of EXPLAIN QUERY PLAN is the readable description of a step.
    SQLite::Statement explain(db, std::string("EXPLAIN QUERY PLAN ") + plan.lookup);
    std::string steps;
    while (explain.executeStep()) steps += explain.getColumn(3).getString() + "\n";
    // A full read of the table would say SCAN without an index name. The match is exact: a
    // covering index is reported as "USING COVERING INDEX" and would fail here.
    EXPECT_NE(steps.find(std::string("USING INDEX ") + plan.index), std::string::npos) << plan.lookup << ":\n" << steps;
  }
}

TEST(LocalDataCanvases, StoredPathsResolveAgainstTheAppDataFolderNotTheWorkingDirectory) {
  Sandbox sandbox;
  constexpr uint32_t kUser = 4242;
  // A look-alike of the stored relative path in the program's working directory.
  const std::string decoy = "LocalData/" + std::to_string(kUser);
  // Canvas id 0 becomes -1 in a fresh store, so the decoy sits at just the relative path the real
  // canvas will have.
  WriteFile(decoy + "/Canvases/-1/JSON", "decoy");
  const Session stored = RunSession(sandbox, kUser, {SetCanvas(0, "real")});
  // With the real files gone, the row points at a path that exists only below the working
  // directory. A program that resolved it there would answer with "decoy".
  std::filesystem::remove_all(sandbox.userFolder(kUser) + "/Canvases/-1");
  const Session read = RunSession(sandbox, kUser, {GetCanvases({-1})});
  // Cleans up before the first ASSERT, which could leave the test early and let the decoy stay
  // behind.
  std::filesystem::remove_all("LocalData");
  ASSERT_EQ(read.replies.size(), 1u);
  EXPECT_EQ(read.replies[0].response_get_canvas_data().canvases_size(), 0);
}

TEST(LocalDataCanvases, DeleteSomeOrAll) {
  Sandbox sandbox;
  // Id 77 does not exist: deleting skips unknown ids, whereas reading one is an error.
  const Session session = RunSession(sandbox, 5,
                                     {SetCanvas(5, "a", {7}), SetCanvas(6, "b", {7}), DeleteCanvases({5, 77}), AllIds(),
                                      CanvasesFor({7}), DeleteCanvases({}), AllIds(), CanvasesFor({7})});
  ASSERT_EQ(session.replies.size(), 8u);
  EXPECT_TRUE(session.replies[2].has_response_delete_canvases_by_ids());
  EXPECT_EQ(Ids(session.replies[3]), std::vector<int64_t>{6});
  // Entity 7 was linked to canvases 5 and 6; the link to 5 went with its canvas.
  EXPECT_EQ(session.replies[4].response_get_canvases_for_entity_ids().entity_id_canvases_data(0).canvas_ids_size(), 1);
  EXPECT_TRUE(Ids(session.replies[6]).empty());
  EXPECT_EQ(session.replies[7].response_get_canvases_for_entity_ids().entity_id_canvases_data(0).canvas_ids_size(), 0);
  // Deleting everything removes the Canvases folder itself, not just what is in it.
  EXPECT_FALSE(std::filesystem::exists(sandbox.userFolder(5) + "/Canvases"));
}

// Images 1 and 2 are stored under the timestamps 42 and 43, image 3 under 0. Committing 42 should
// keep image 1, and the clear should then remove image 2 alone.
TEST(LocalDataCanvases, CommitByTimestampKeepsCachedImagesThroughACacheClear) {
  Sandbox sandbox;
  auto setImage = [](uint32_t id, uint32_t timestamp) {
    Envelope envelope;
    auto* request = envelope.mutable_request_set_images_by_ids();
    request->set_canvas_cache_timestamp(timestamp);
    auto* image = request->add_images_data();
    image->set_image_id(id);
    image->set_image_data("image " + std::to_string(id));
    return envelope;
  };
  Envelope commit;
  commit.mutable_request_commit_by_timestamp()->set_timestamp(42);
  Envelope clear;
  clear.mutable_request_clear_canvas_cache();
  Envelope allImages;
  allImages.mutable_request_get_all_image_ids();
  const Session session =
      RunSession(sandbox, 5, {setImage(1, 42), setImage(2, 43), setImage(3, 0), allImages, commit, clear, allImages});
  ASSERT_EQ(session.replies.size(), 7u);
  const auto ids = [](const Envelope& reply) {
    const auto& list = reply.response_get_all_image_ids().image_ids();
    std::vector<uint32_t> sorted(list.begin(), list.end());
    // Sorted here so that the checks do not depend on the order in which the program lists images.
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  };
  // Before the commit only image 3 is listed: timestamp 0 stores an image for good at once, while
  // the other two are still cached.
  EXPECT_EQ(ids(session.replies[3]), std::vector<uint32_t>{3});
  // The commit moved image 1 into the listing, and the clear that followed did not touch it.
  EXPECT_EQ(ids(session.replies[6]), (std::vector<uint32_t>{1, 3}));
  // The clear also removes the files of the image that was not committed.
  EXPECT_FALSE(std::filesystem::exists(sandbox.userFolder(5) + "/Images/2"));
  EXPECT_TRUE(std::filesystem::exists(sandbox.userFolder(5) + "/Images/1/Data"));
}

}  // namespace
}  // namespace localdata_test
