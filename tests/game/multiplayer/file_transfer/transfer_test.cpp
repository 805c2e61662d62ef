// Files sent from a host to its clients over real sessions on 127.0.0.1: the messages on the
// wire, what arrives, and what the sending side reports.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/net/network_session.h"
#include "game/level/level_manager.h"
#include "game/scenes/standalone_level.h"
#include "transfer_fixture.h"

namespace game::file_transfer_test {
namespace {

// A host with two clients: `a` runs a manager, `tap` records the raw payloads of both messages.
class TransferTest : public ::testing::Test {
 protected:
  // The order matters: the host must be listening before its port is read, as port 0 lets the
  // system choose one, and a client's id is read only once it is connected. A failed assertion
  // here skips the test body.
  void SetUp() override {
    ASSERT_TRUE(host.net->StartHost());
    for (Peer* p : {&a, &tap}) {
      p->net->Config().connectAddress = "127.0.0.1";
      p->net->Config().connectPort = host.net->ListenPort();
      ASSERT_TRUE(p->net->StartClient());
      ASSERT_TRUE(PumpUntil([&] { return p->net->IsConnected(); }));
    }
    aId = a.net->LocalClientId();
    tapId = tap.net->LocalClientId();
    // The tap runs no manager, so it takes the two messages with handlers of its own. The payload
    // is copied, because the records outlive the reader handed to the handler.
    for (const char* name :
         {FileTransferManager::SendFileMessageName, FileTransferManager::SendChunkMessageName})
      tap.net->RegisterNamedMessage(name, [this, name](std::uint64_t, eng::ByteReader& r) {
        const auto rest = r.ReadRest();
        tapped.push_back({name, Bytes(rest.begin(), rest.end())});
      });
    received.Listen(receiver);
  }
  void Pump() {
    for (Peer* p : {&host, &a, &tap}) p->Frame();
  }
  // Runs frames on all three peers until the condition holds, and tests it once more after the
  // last frame. The first 51 frames run without a pause, so quick exchanges cost no waiting; after
  // that each sleeps 200 microseconds, so a condition that never comes true gives up after roughly
  // 0.6 seconds of sleep plus the frames themselves.
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Pump();
      if (i > 50) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  // Sends to both clients and waits until the tap has every message and `a` its file.
  void SendToBoth(const std::string& name, const Bytes& file) {
    // One header plus the chunks, rounded up: 1000 bytes give 1 + (1000 + 511) / 512 = 3 messages,
    // an empty file just 1. The count starts from what is already recorded, so a test can send
    // several files in a row.
    const std::size_t tapWants = tapped.size() + 1 + (file.size() + 511) / 512;
    // An empty file is never reported, so there is nothing more to wait for on this side.
    const std::size_t aWants = received.files.size() + (file.empty() ? 0 : 1);
    ASSERT_TRUE(sender.SendFile(aId, name, file));
    ASSERT_TRUE(sender.SendFile(tapId, name, file));
    ASSERT_TRUE(
        PumpUntil([&] { return tapped.size() == tapWants && received.files.size() == aWants; }));
  }

  Peer host, a, tap;
  std::uint64_t aId = 0, tapId = 0;
  // Both managers are declared after the peers, so they are built when the sessions exist and
  // destroyed before them. They are made before SetUp starts those sessions.
  FileTransferManager sender{*host.net};
  FileTransferManager receiver{*a.net};
  Received received;
  struct Message {
    std::string name;
    Bytes payload;
  };
  std::vector<Message> tapped;
};

TEST_F(TransferTest, FilesGoAsAHeaderAndChunksOfAtMost512Bytes) {
  struct Case {
    std::size_t length;
    std::vector<std::uint32_t> chunkSizes;
  };
  // Covers both sides of the rounding: exact multiples of 512 must not end in an empty chunk, and
  // 1537 = 3 * 512 + 1 leaves a last chunk of one byte.
  const Case cases[] = {
      {1000, {512, 488}}, {1024, {512, 512}}, {1, {1}}, {512, {512}}, {1537, {512, 512, 512, 1}},
  };
  const std::int32_t key = FileTransferManager::HashName("cooperative");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Both records are emptied for each case, so the header is at index 0 and the chunks follow
    // from index 1.
    tapped.clear();
    received.files.clear();
    const Bytes file = Pattern(c.length, static_cast<std::uint8_t>(c.length));
    SendToBoth("cooperative", file);

    ASSERT_EQ(tapped.size(), 1 + c.chunkSizes.size());
    EXPECT_EQ(tapped[0].name, "SendFile");
    // The chunk count is a 32-bit number with its lowest byte first. None of the cases has more
    // than four chunks, so the other three bytes are zero. The name follows directly, ended by a
    // line feed and without a length.
    Bytes header = {static_cast<std::uint8_t>(c.chunkSizes.size()), 0, 0, 0};
    for (char ch : std::string("cooperative\n")) header.push_back(static_cast<std::uint8_t>(ch));
    EXPECT_EQ(tapped[0].payload, header);
    std::size_t offset = 0;
    for (std::uint32_t i = 0; i < c.chunkSizes.size(); ++i) {
      const Message& m = tapped[1 + i];
      EXPECT_EQ(m.name, "SendChunk");
      // A chunk is the key, its index and its size, 12 bytes in all, and then the data. The
      // remaining length must equal the stated size, so nothing may trail behind.
      eng::ByteReader r(m.payload);
      std::int32_t k = 0;
      std::uint32_t index = 0, size = 0;
      ASSERT_TRUE(r.I32(k) && r.U32(index) && r.U32(size));
      EXPECT_EQ(k, key);
      EXPECT_EQ(index, i);
      EXPECT_EQ(size, c.chunkSizes[i]);
      ASSERT_EQ(r.Remaining(), size);
      // The data must be the file's bytes from the running offset on, which for 1537 bytes goes 0,
      // 512, 1024, 1536.
      EXPECT_TRUE(std::equal(r.Rest().begin(), r.Rest().end(), file.begin() + offset));
      offset += size;
    }

    ASSERT_EQ(received.files.size(), 1u);
    EXPECT_EQ(received.files[0].first, "cooperative");
    EXPECT_EQ(received.files[0].second, file);
  }
}

TEST_F(TransferTest, NonAsciiNameTravelsAsUtf8UnderTheSameKey) {
  const std::string name = "\xD1\x83\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD0\xBD\xD1\x8C-\xC3\x9F";
  const Bytes file = Pattern(700);
  SendToBoth(name, file);
  // 700 bytes go as a header and two chunks, of 512 and 188 bytes.
  ASSERT_EQ(tapped.size(), 3u);
  const Bytes& header = tapped[0].payload;
  // The name starts after the four bytes of the chunk count.
  EXPECT_EQ(std::string(header.begin() + 4, header.end()), name + "\n");
  eng::ByteReader chunk(tapped[1].payload);
  std::int32_t key = 0;
  ASSERT_TRUE(chunk.I32(key));
  EXPECT_EQ(key, FileTransferManager::HashName(name));
  ASSERT_EQ(received.files.size(), 1u);
  EXPECT_EQ(received.files[0].first, name);
  EXPECT_EQ(received.files[0].second, file);
  // The key read off the chunk finds the entry made by the header, so both sides derive the same
  // key from the name.
  EXPECT_EQ(receiver.files().at(key).name, name);
}

TEST_F(TransferTest, SameNameTwiceReportsEachFileWithItsOwnBytes) {
  // The lengths and the seeds both differ, so bytes left over from the first file would show in
  // the second.
  const Bytes first = Pattern(1500, 1), second = Pattern(600, 2);
  SendToBoth("cooperative", first);
  SendToBoth("cooperative", second);
  ASSERT_EQ(received.files.size(), 2u);
  EXPECT_EQ(received.files[0].second, first);
  EXPECT_EQ(received.files[1].second, second);
  // The second header replaced the first entry, and what it kept went with it.
  ASSERT_EQ(receiver.files().size(), 1u);
  const FileTransferManager::File& kept = receiver.files().begin()->second;
  // 600 bytes make two chunks, where the first file had three.
  EXPECT_EQ(kept.chunkCount, 2u);
  // The figure covers the 600 bytes and the slots that hold the chunks. Had the first file's bytes
  // stayed counted, it would be at least 2100.
  EXPECT_LT(receiver.StoredBytes(), 1500u);
}

TEST_F(TransferTest, EmptyFileSendsOnlyAHeaderAndIsNeverReported) {
  SendToBoth("empty", {});
  ASSERT_EQ(tapped.size(), 1u);
  EXPECT_EQ(tapped[0].payload, HeaderPayload(0, "empty\n"));
  // SendToBoth waited only for the tap, since no delivery is expected, so the header may still be
  // on its way to the receiver.
  ASSERT_TRUE(PumpUntil([&] { return receiver.files().size() == 1; }));
  // A few more frames, to give a wrongly sent report time to show up.
  for (int i = 0; i < 20; ++i) Pump();
  EXPECT_EQ(receiver.files().at(FileTransferManager::HashName("empty")).chunkCount, 0u);
  EXPECT_TRUE(received.files.empty());
}

TEST_F(TransferTest, LevelDocumentArrivesIdenticalAndLoads) {
  // A large generated-looking level: every tile kind scattered over a 200 x 120 grid.
  const char kinds[] = "WEEEELsBRrgby";
  std::string text =
      "{\"size\":{\"x\":200,\"y\":120},\"offset\":{\"x\":0,\"y\":0,\"z\":0},\"tiles\":[";
  std::uint32_t seed = 12345;
  for (int y = 0; y < 120; ++y) {
    text += y ? ",\"" : "\"";
    for (int x = 0; x < 200; ++x) {
      // Unsigned arithmetic wraps around by definition, so the fixed seed gives the same level on
      // every run. The tile is picked from the upper bits because the lowest bits of such a
      // generator repeat after very few steps.
      seed = seed * 1103515245u + 12345u;
      // A ring of walls leaves no edge row or column empty.
      const bool border = x == 0 || y == 0 || x == 199 || y == 119;
      // The terminating zero of the array is left out of the choice.
      text += border ? 'W' : kinds[(seed >> 16) % (sizeof(kinds) - 1)];
    }
    text += "\"";
  }
  text += "],\"entities\":[]}";
  StandaloneLevel hostLevel;
  ASSERT_TRUE(hostLevel.level->LoadFromString(text));
  const Bytes document = hostLevel.level->ConvertToByteArray();
  // Makes sure that the file is long enough to need at least 40 chunks.
  ASSERT_GT(document.size(), 20000u);

  ASSERT_TRUE(sender.SendFile(aId, "cooperative", document));
  ASSERT_TRUE(PumpUntil([&] { return !received.files.empty(); }));
  ASSERT_EQ(received.files[0].second, document);
  StandaloneLevel clientLevel;
  ASSERT_TRUE(clientLevel.level->Load(received.files[0].second));
  // Loading the received bytes must give the same level, compared through the JSON of both sides.
  EXPECT_EQ(clientLevel.level->ConvertToJson(), hostLevel.level->ConvertToJson());
}

TEST_F(TransferTest, SendingToNoOneFailsAndSaysSo) {
  eng::LogCapture log;
  // No client has this id, so nothing can be sent.
  EXPECT_FALSE(sender.SendFile(99, "cooperative", Pattern(10)));
  EXPECT_FALSE(sender.SendFile(0, "cooperative", Pattern(10)));  // the host's own client
  Peer idle;
  // This session was never started, so it has no one to send to either.
  FileTransferManager unstarted(*idle.net);
  EXPECT_FALSE(unstarted.SendFile(1, "cooperative", Pattern(10)));
  // A name with a line end would arrive under another key than its chunks.
  EXPECT_FALSE(sender.SendFile(aId, "two\nlines", Pattern(10)));
  EXPECT_TRUE(log.Contains("line end"));
  // Four sends were refused, and at least three errors must have been logged for them.
  EXPECT_GE(log.ErrorCount(), 3);
}

TEST_F(TransferTest, HostTakesNoFilesFromClients) {
  FileTransferManager hostSide{*host.net};  // replaces `sender` as the host's receiver
  Received heard;
  heard.Listen(hostSide);
  FileTransferManager clientSender{*a.net};
  eng::LogCapture log;
  // The send itself succeeds on the client, because the refusal happens on the host when the
  // messages arrive. That is why the test waits for the host's log line and then checks that
  // nothing was kept or reported.
  ASSERT_TRUE(clientSender.SendFile(0, "cooperative", Pattern(100)));
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("the host takes no files"); }));
  EXPECT_TRUE(hostSide.files().empty());
  EXPECT_TRUE(heard.files.empty());
}

TEST_F(TransferTest, NewestManagerReceivesAndAReplacedOneLeavesItsHandlers) {
  auto older = std::make_unique<FileTransferManager>(*tap.net);
  // The second manager on the same session takes the two messages over from the first, as the
  // first had taken them from the tap's own recorders.
  auto newer = std::make_unique<FileTransferManager>(*tap.net);
  Received olderHeard, newerHeard;
  olderHeard.Listen(*older);
  newerHeard.Listen(*newer);
  // A manager may remove handlers on its way out only while they are still its own; otherwise this
  // line would leave the newer manager without messages.
  older.reset();  // replaced already: the newer manager's handlers stay
  ASSERT_TRUE(sender.SendFile(tapId, "cooperative", Pattern(800)));
  ASSERT_TRUE(PumpUntil([&] { return newerHeard.files.size() == 1; }));
  EXPECT_TRUE(olderHeard.files.empty());

  newer.reset();  // the current holder goes: the messages have no handler any more
  eng::LogCapture log;
  ASSERT_TRUE(sender.SendFile(tapId, "cooperative", Pattern(10)));
  // Ten bytes make one header and one chunk. The chunk is sent last, so waiting for its name in
  // the log covers the whole transfer.
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("no handler for named message SendChunk"); }));
}

}  // namespace
}  // namespace game::file_transfer_test
