// Crafted payloads fed straight to the receive handlers: every malformed or unwanted message is
// dropped with a log line, nothing crashes, and what was stored before stays usable.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/net/network_session.h"
#include "transfer_fixture.h"

namespace game::file_transfer_test {
namespace {

// A manager on a session that is not started: it takes messages from id 0 (the host's id).
class HostileInputTest : public ::testing::Test {
 protected:
  void SetUp() override { received.Listen(manager); }
  void Header(const Bytes& payload, std::uint64_t from = 0) {
    eng::ByteReader r(payload);
    manager.ReceiveHeader(from, r);
  }
  void Chunk(const Bytes& payload, std::uint64_t from = 0) {
    eng::ByteReader r(payload);
    manager.ReceiveChunk(from, r);
  }
  // Announces and fills a whole file, as a well-behaved host would.
  void Transfer(const std::string& name, const Bytes& file) {
    const auto count = static_cast<std::uint32_t>((file.size() + 511) / 512);
    Header(HeaderPayload(count, name + "\n"));
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t at = i * 512, n = std::min<std::size_t>(512, file.size() - at);
      Chunk(ChunkPayload(Key(name), i, static_cast<std::uint32_t>(n),
                         Bytes(file.begin() + at, file.begin() + at + n)));
    }
  }
  static std::int32_t Key(const std::string& name) { return FileTransferManager::HashName(name); }
  // The stored figure must match what the entries hold (it is what the bound is checked on).
  std::size_t Footprint() const {
    std::size_t bytes = 0;
    for (const auto& [key, f] : manager.files()) {
      bytes += f.chunks.capacity() * sizeof(Bytes);
      for (const Bytes& c : f.chunks) bytes += c.size();
    }
    return bytes;
  }

  Peer peer;
  FileTransferManager manager{*peer.net};
  Received received;
};

TEST_F(HostileInputTest, HeaderNameEndsAtTheFirstLineEnd) {
  struct Case {
    std::string payloadName;
    std::string name;
  };
  const Case cases[] = {
      {"cooperative\n", "cooperative"},
      {"cooperative\r\n", "cooperative"},
      {"cooperative\r", "cooperative"},
      {"cooperative\nmore\n", "cooperative"},
      {"cooperative", "cooperative"},
      {"\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.payloadName));
    received.files.clear();
    Header(HeaderPayload(1, c.payloadName));
    ASSERT_EQ(manager.files().count(Key(c.name)), 1u);
    EXPECT_EQ(manager.files().at(Key(c.name)).name, c.name);
    Chunk(ChunkPayload(Key(c.name), 0, 3, {1, 2, 3}));
    ASSERT_EQ(received.files.size(), 1u);
    EXPECT_EQ(received.files[0].first, c.name);
  }
}

TEST_F(HostileInputTest, MalformedMessagesAreDroppedWithALogLine) {
  Header(HeaderPayload(2, "kept\n"));
  Chunk(ChunkPayload(Key("kept"), 0, 512, Pattern(512)));
  const std::size_t storedBefore = manager.StoredBytes();
  struct Case {
    const char* what;
    bool header;
    Bytes payload;
    const char* logged;
  };
  const Case cases[] = {
      {"empty header", true, {}, "too short"},
      {"three-byte header", true, {2, 0, 0}, "too short"},
      {"absurd chunk count", true, HeaderPayload(0xFFFFFFFFu, "huge\n"), "chunks announced"},
      {"one chunk too many", true, HeaderPayload(FileTransferManager::MaxChunkCount + 1, "big\n"),
       "chunks announced"},
      {"empty chunk", false, {}, "too short"},
      {"eleven-byte chunk", false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "too short"},
      {"chunk before its header", false, ChunkPayload(Key("unknown"), 0, 4, {1, 2, 3, 4}),
       "no such file was announced"},
      {"index past the count", false, ChunkPayload(Key("kept"), 2, 4, {1, 2, 3, 4}),
       "has 2 chunks"},
      {"huge index", false, ChunkPayload(Key("kept"), 0xFFFFFFFFu, 1, {1}), "has 2 chunks"},
      {"size above 512", false, ChunkPayload(Key("kept"), 1, 513, Pattern(513)), "is above 512"},
      {"size past the bytes", false, ChunkPayload(Key("kept"), 1, 100, Pattern(99)),
       "states 100 bytes but holds 99"},
      {"size of 4 GB", false, ChunkPayload(Key("kept"), 1, 0xFFFFFFFFu, Pattern(8)),
       "is above 512"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::LogCapture log;
    c.header ? Header(c.payload) : Chunk(c.payload);
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(log.ErrorCount(), 1);
  }
  EXPECT_TRUE(received.files.empty());
  EXPECT_EQ(manager.files().size(), 1u);
  EXPECT_EQ(manager.StoredBytes(), storedBefore);
  // The file the drops were aimed at is whole once its last chunk comes.
  Chunk(ChunkPayload(Key("kept"), 1, 10, Pattern(10)));
  ASSERT_EQ(received.files.size(), 1u);
  EXPECT_EQ(received.files[0].second.size(), 522u);
}

TEST_F(HostileInputTest, FileWithAMissingChunkIsNotDelivered) {
  eng::LogCapture log;
  Header(HeaderPayload(3, "holes\n"));
  Chunk(ChunkPayload(Key("holes"), 0, 512, Pattern(512)));
  Chunk(ChunkPayload(Key("holes"), 2, 5, Pattern(5)));
  EXPECT_TRUE(received.files.empty());
  EXPECT_TRUE(log.Contains("not delivered: chunk 1 never arrived"));
  // An empty chunk is a chunk that arrived, not a hole.
  Header(HeaderPayload(2, "thin\n"));
  Chunk(ChunkPayload(Key("thin"), 0, 0, {}));
  Chunk(ChunkPayload(Key("thin"), 1, 2, {7, 8}));
  ASSERT_EQ(received.files.size(), 1u);
  EXPECT_EQ(received.files[0].second, (Bytes{7, 8}));
}

TEST_F(HostileInputTest, HeaderReplacesAPartlyFilledEntry) {
  Header(HeaderPayload(3, "cooperative\n"));
  Chunk(ChunkPayload(Key("cooperative"), 0, 512, Pattern(512, 1)));
  Chunk(ChunkPayload(Key("cooperative"), 1, 512, Pattern(512, 2)));
  Header(HeaderPayload(1, "cooperative\n"));
  EXPECT_EQ(manager.StoredBytes(), 0u);
  Chunk(ChunkPayload(Key("cooperative"), 0, 20, Pattern(20, 3)));
  ASSERT_EQ(received.files.size(), 1u);
  EXPECT_EQ(received.files[0].second, Pattern(20, 3));
  EXPECT_EQ(manager.StoredBytes(), Footprint());
}

TEST_F(HostileInputTest, OnlyTheHostIsASource) {
  eng::LogCapture log;
  Header(HeaderPayload(1, "cooperative\n"), 3);
  EXPECT_TRUE(manager.files().empty());
  Header(HeaderPayload(1, "cooperative\n"));
  Chunk(ChunkPayload(Key("cooperative"), 0, 1, {9}), 3);
  EXPECT_TRUE(received.files.empty());
  EXPECT_EQ(log.ErrorCount(), 2);
  EXPECT_TRUE(log.Contains("from client 3 dropped: files come from the host only"));
}

TEST_F(HostileInputTest, AnnouncedCountsCostNothingUntilChunksCome) {
  for (int i = 0; i < 10; ++i)
    Header(HeaderPayload(FileTransferManager::MaxChunkCount, "big" + std::to_string(i) + "\n"));
  EXPECT_EQ(manager.files().size(), 10u);
  EXPECT_EQ(manager.StoredBytes(), 0u);
  for (const auto& [key, f] : manager.files()) EXPECT_EQ(f.chunks.capacity(), 0u);
  // Chunks in order grow the slots a little at a time, not to the announced count.
  for (std::uint32_t i = 0; i < 4; ++i) Chunk(ChunkPayload(Key("big0"), i, 512, Pattern(512)));
  EXPECT_LE(manager.files().at(Key("big0")).chunks.capacity(), 8u);
  EXPECT_EQ(manager.StoredBytes(), Footprint());
}

TEST_F(HostileInputTest, KeptBytesAndEntriesAreBounded) {
  eng::LogCapture log;
  // Every file a last-index chunk: the cheapest way to make a receiver hold slots.
  const std::uint32_t last = FileTransferManager::MaxChunkCount - 1;
  for (std::size_t i = 0; i < FileTransferManager::MaxFiles; ++i) {
    const std::string name = "slots" + std::to_string(i);
    Header(HeaderPayload(FileTransferManager::MaxChunkCount, name + "\n"));
    Chunk(ChunkPayload(Key(name), last, 512, Pattern(512)));
  }
  EXPECT_LE(manager.StoredBytes(), FileTransferManager::MaxStoredBytes);
  EXPECT_EQ(manager.StoredBytes(), Footprint());
  EXPECT_TRUE(log.Contains("bytes would be kept"));
  EXPECT_EQ(manager.files().size(), FileTransferManager::MaxFiles);
  Header(HeaderPayload(1, "one too many\n"));
  EXPECT_TRUE(log.Contains("files kept already"));
  EXPECT_EQ(manager.files().count(Key("one too many")), 0u);
  // Replacing an entry frees what it held, so the game's own file still gets through.
  Transfer("slots0", Pattern(300));
  ASSERT_EQ(received.files.size(), 1u);
  EXPECT_EQ(received.files[0].first, "slots0");
  EXPECT_EQ(received.files[0].second, Pattern(300));
  EXPECT_EQ(manager.StoredBytes(), Footprint());
}

TEST_F(HostileInputTest, AFloodOfBadMessagesLogsOnlyAFewLines) {
  eng::LogCapture log;
  for (int i = 0; i < 5000; ++i) Chunk(ChunkPayload(i, 0, 1, {1}));
  EXPECT_LE(log.ErrorCount(), 8 + 5000 / 1024);
  EXPECT_TRUE(log.Contains("4096 drops of this kind so far"));
  // Another kind of fault is still heard after the flood.
  Header({1});
  EXPECT_TRUE(log.Contains("too short"));
  // And a well-formed file still goes through afterwards.
  Transfer("cooperative", Pattern(2000));
  ASSERT_EQ(received.files.size(), 1u);
  EXPECT_EQ(received.files[0].second, Pattern(2000));
}

TEST_F(HostileInputTest, ListenerMayReplaceTheEntryItIsToldAbout) {
  Bytes got;
  manager.OnFileReceive.Subscribe([&](const std::string& name, const Bytes& bytes) {
    Header(HeaderPayload(5, name + "\n"));  // drops the entry the name and bytes came from
    got = bytes;
  });
  Transfer("cooperative", Pattern(1000));
  EXPECT_EQ(got, Pattern(1000));
  EXPECT_EQ(manager.files().at(Key("cooperative")).chunkCount, 5u);
}

}  // namespace
}  // namespace game::file_transfer_test
