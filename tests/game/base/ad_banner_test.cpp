// Interstitial ads with a fake advertising service: when a slot is made and loaded, what a show
// needs, and the call at every third loss of the player's tank. The desktop's own service
// shows nothing and says so once.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/desktop_ad_service.h"
#include "game/support/ad_banner.h"
#include "tests/game/actors/tanks/actor_fixture.h"

namespace game {
namespace {

// Ads fill when `fill` says so; callbacks for the next update wait for Update().
class FakeAdService : public eng::AdService {
 public:
  struct Slot : eng::Interstitial {
    explicit Slot(FakeAdService& s) : service(s) { ++service.alive; }
    ~Slot() override { --service.alive; }
    void LoadAd(const eng::AdRequest& request) override {
      ++loads;
      service.requests.push_back(request);
      loaded = service.fill;
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
      ++service.shows;
      loaded = false;  // a shown ad is used up
    }
    FakeAdService& service;
    bool loaded = false;
    int loads = 0;
  };

  void Initialize(std::function<void()> onReady) override {
    ++initializes;
    ready = std::move(onReady);
  }
  void RunInNextUpdate(std::function<void()> callback) override {
    std::lock_guard lock(mutex);
    queued.push_back(std::move(callback));
  }
  std::unique_ptr<eng::Interstitial> CreateInterstitial(const std::string& adUnitId) override {
    units.push_back(adUnitId);
    return std::make_unique<Slot>(*this);
  }
  // The engine's next update.
  void Update() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex);
      now.swap(queued);
    }
    for (auto& f : now) f();
  }
  std::size_t Queued() {
    std::lock_guard lock(mutex);
    return queued.size();
  }
  // Load, the service becomes ready, the next update comes.
  void Start() {
    AdBanner::Load(this);
    ready();
    Update();
  }
  Slot* Current() const { return static_cast<Slot*>(AdBanner::interstitialAd.get()); }

  bool fill = true;
  int initializes = 0;
  int shows = 0;
  int alive = 0;
  std::function<void()> ready;
  std::vector<std::string> units;
  std::vector<eng::AdRequest> requests;
  std::mutex mutex;
  std::vector<std::function<void()>> queued;
};

class AdBannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdBanner::Reset();
    AdBanner::interstitialAdUnitId = "unit-interstitial";
  }
  void TearDown() override {
    AdBanner::Reset();
    AdBanner::interstitialAdUnitId.clear();
  }
  FakeAdService ads;
};

TEST_F(AdBannerTest, TheFirstInterstitialIsRequestedOnTheMainThreadOnceTheServiceIsReady) {
  AdBanner::Load(&ads);
  EXPECT_EQ(ads.initializes, 1);
  EXPECT_EQ(AdBanner::interstitialAd, nullptr);
  // Services report readiness from a thread of their own.
  std::thread([&] { ads.ready(); }).join();
  EXPECT_EQ(ads.Queued(), 1u);
  EXPECT_EQ(AdBanner::interstitialAd, nullptr) << "made only in the next update";
  ads.Update();
  ASSERT_NE(ads.Current(), nullptr);
  EXPECT_EQ(ads.units, std::vector<std::string>{"unit-interstitial"});
  EXPECT_EQ(ads.Current()->loads, 1);
  ASSERT_EQ(ads.requests.size(), 1u);
  EXPECT_FALSE(ads.requests[0].childDirected);
}

TEST_F(AdBannerTest, ShowNeedsALoadedAd) {
  struct Case {
    const char* what;
    bool start;
    bool fill;
    int shows;
  };
  const Case cases[] = {
      {"no interstitial yet", false, true, 0},
      {"the load failed", true, false, 0},
      {"loaded", true, true, 1},
  };
  for (const Case& c : cases) {
    FakeAdService service;
    service.fill = c.fill;
    if (c.start) service.Start();
    AdBanner::ShowInterstitialAd();
    EXPECT_EQ(service.shows, c.shows) << c.what;
    AdBanner::Reset();
  }
}

TEST_F(AdBannerTest, AClosedAdReloadsIntoTheSameSlot) {
  ads.Start();
  FakeAdService::Slot* slot = ads.Current();
  ASSERT_NE(slot, nullptr);
  AdBanner::ShowInterstitialAd();
  AdBanner::ShowInterstitialAd();  // used up: nothing until it reloads
  EXPECT_EQ(ads.shows, 1);
  slot->OnAdClosed.Raise();
  EXPECT_EQ(ads.Current(), slot);
  EXPECT_EQ(slot->loads, 2);
  EXPECT_EQ(ads.units.size(), 1u);
  AdBanner::ShowInterstitialAd();
  EXPECT_EQ(ads.shows, 2);
}

TEST_F(AdBannerTest, EachLoadReplacesTheInterstitial) {
  ads.Start();
  ads.Start();
  EXPECT_EQ(ads.initializes, 2);
  EXPECT_EQ(ads.units.size(), 2u);
  EXPECT_EQ(ads.alive, 1) << "the old slot is destroyed";
}

TEST_F(AdBannerTest, AResetWhileTheRequestWaitsMakesNothing) {
  AdBanner::Load(&ads);
  ads.ready();
  AdBanner::Reset();
  ads.Update();
  EXPECT_TRUE(ads.units.empty());
  EXPECT_EQ(AdBanner::interstitialAd, nullptr);
}

// No advertising is the desktop's normal case: nothing shown and nothing in the log.
TEST_F(AdBannerTest, TheDesktopServiceShowsNothingAndSaysNothing) {
  eng::DesktopAdService desktop;
  eng::LogCapture log;
  AdBanner::Load(&desktop);
  AdBanner::Load(&desktop);
  AdBanner::ShowInterstitialAd();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(AdBanner::interstitialAd, nullptr);
}

// Every third loss of the player, counted across level loads, asks for an ad; with none
// loaded the game goes on to the retry menu all the same.
TEST_F(AdBannerTest, EveryThirdDeathOfThePlayerShowsAnAd) {
  struct Case {
    bool fill;
    std::vector<int> showsAfterEachDeath;
  };
  const Case cases[] = {
      {true, {0, 0, 1, 1, 1, 2, 2, 2, 3}},
      {false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill ? "ads fill" : "no ad ever loads");
    testing::ActorScene s(
        testing::Level(testing::Room(8, 8), {testing::Entity("Player", 4.5f, 4.5f)}));
    FakeAdService service;
    service.fill = c.fill;
    service.Start();
    eng::LogCapture log;
    std::vector<int> shows;
    for (std::size_t i = 0; i < c.showsAfterEachDeath.size(); ++i) {
      TankController* tank = s.Player();
      ASSERT_NE(tank, nullptr);
      tank->Kill();
      shows.push_back(service.shows);
      EXPECT_EQ(s.ui->CurrentMenu(), UIController::MenuTypes::RETRY);
      if (service.Current()) service.Current()->OnAdClosed.Raise();
      s.ui->OnRetryPress();  // the level loads again
      s.Frame(3);
    }
    EXPECT_EQ(shows, c.showsAfterEachDeath);
    int asked = 0;
    for (const auto& line : log.Lines())
      if (line.text == "Show interstitial ad") ++asked;
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(GameData::loseCounter, 0);
    AdBanner::Reset();
  }
}

}  // namespace
}  // namespace game
