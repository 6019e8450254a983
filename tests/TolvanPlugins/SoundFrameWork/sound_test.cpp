// Sound channels and the sound manager: queue behaviours and fades, channel choice, aliases with
// variants, master volumes, the music loop while time stands still, the module start, and the
// shipped alias store.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystemInitializer.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"

namespace {

constexpr double kDt = 0.125;  // exact in binary, so clip ends fall on frames

class Sounds : public ::testing::Test {
 public:
  explicit Sounds(int channels = 5) {
    eng::Log::SetConsole(false);
    auto backend = std::make_unique<eng::HeadlessAudio>();
    headless = backend.get();
    eng::Audio::SetBackend(std::move(backend));
    auto* object = eng::GameObject::Create("_SoundSystem");
    store = object->AddComponent<SoundStore>();
    manager = object->AddComponent<SoundSystem>();
    auto storeSettings = std::make_shared<SoundStoreSettings>();
    Add(*storeSettings, "one", 1.0f);
    Add(*storeSettings, "two", 2.0f);
    Add(*storeSettings, "three", 3.0f);
    for (const char* v : {"a", "b", "c"}) Add(*storeSettings, "variant", 1.0f, v);
    MusicParity music;
    music.Alias = "music";
    music.SetClip(eng::AudioClip::Silent("loop", 4.0f));
    music.loop = LoopBehaviour::Loop;
    music.useDefaults = false;
    storeSettings->Musics.push_back(music);
    store->Initialize(storeSettings);
    auto settings = std::make_shared<SoundSettings>();
    settings->NumberOfSoundChannels = channels;
    manager->Initialize(settings, store);
  }
  ~Sounds() override { eng::Audio::SetBackend(nullptr); }

  static void Add(SoundStoreSettings& s, const std::string& alias, float seconds, const std::string& clipName = "") {
    SoundParity p;
    p.Alias = alias;
    p.SetClip(eng::AudioClip::Silent(clipName.empty() ? alias : clipName, seconds));
    s.Sounds.push_back(p);
  }

  void Run(double seconds) {
    for (int k = 0; k < static_cast<int>(std::lround(seconds / kDt)); ++k) {
      engine.Step(kDt);
      now += kDt;
    }
  }
  // Plays an alias on the manager's channel choice, logging when it finishes (the time logged is the
  // start of the frame in which it happened).
  SoundSource* Play(const std::string& alias, QueueBehaviour q = QueueBehaviour::Use_Default, float fadeIn = 0,
                    float fadeOut = 0) {
    return manager->PlayClipAlias(alias, 1.0f, 1.0f, q, fadeIn, fadeOut, [this, alias] { Note("end " + alias); });
  }
  void Note(const std::string& what) {
    std::ostringstream s;
    s << what << "@" << now;
    log.push_back(s.str());
  }
  std::string Started() const {
    std::string out;
    for (auto& s : headless->started()) out += (out.empty() ? "" : " ") + s.clip;
    return out;
  }
  std::string Log() const {
    std::string out;
    for (auto& l : log) out += (out.empty() ? "" : ", ") + l;
    return out;
  }

  eng::Engine engine;
  eng::HeadlessAudio* headless = nullptr;
  SoundStore* store = nullptr;
  SoundSystem* manager = nullptr;
  std::vector<std::string> log;
  double now = 0;
};

class OneChannel : public Sounds {
 public:
  OneChannel() : Sounds(1) {}
};

struct ChannelCase {
  const char* name;
  void (*run)(OneChannel&);
  const char* started;  // clips started, in order
  const char* log;      // finish callbacks and samples, with their times
};

TEST_F(OneChannel, QueueBehavioursAndFadesOnABusyChannel) {
  const ChannelCase cases[] = {
      {"Queue waits for the clip in play",
       [](OneChannel& t) {
         t.Play("two");
         t.Run(0.5);
         t.Play("one", QueueBehaviour::Queue);
         t.Run(4);
       },
       "two one", "end two@2, end one@3.125"},
      {"NoQueue interrupts, and the interrupted clip never reports",
       [](OneChannel& t) {
         t.Play("two");
         t.Run(0.5);
         t.Play("one", QueueBehaviour::NoQueue);
         t.Run(4);
       },
       "two one", "end one@1.5"},
      {"Discard drops the newcomer",
       [](OneChannel& t) {
         t.Play("two");
         t.Run(0.5);
         t.Play("one", QueueBehaviour::Discard);
         t.Run(4);
       },
       "two", "end two@2"},
      {"a fade-in longer than the clip lasts the clip",
       [](OneChannel& t) {
         t.Play("two", QueueBehaviour::Use_Default, 5);
         t.Note("in " + std::to_string(t.manager->sources[0]->LastClipPlayed->FadeInTime).substr(0, 3));
         t.Run(1);
         t.Note("vol " + std::to_string(t.manager->sources[0]->AudioVolume()).substr(0, 3));
         t.Run(2);
       },
       "two", "in 2.0@0, vol 0.5@1, end two@2"},
      {"a fade-out is clamped to what the fade-in leaves and starts after it",
       [](OneChannel& t) {
         t.Play("two", QueueBehaviour::Use_Default, 1, 3);
         t.Run(1);
         t.Note("vol " + std::to_string(t.manager->sources[0]->AudioVolume()).substr(0, 3));
         t.Run(0.5);
         t.Note("vol " + std::to_string(t.manager->sources[0]->AudioVolume()).substr(0, 3));
         t.Run(1);
       },
       "two", "vol 1.0@1, vol 0.5@1.5, end two@2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager->sources[0]->StopPlaying();
    Run(0.2);
    log.clear();
    const size_t before = headless->started().size();
    now = 0;
    c.run(*this);
    std::string started;
    for (size_t k = before; k < headless->started().size(); ++k)
      started += (started.empty() ? "" : " ") + headless->started()[k].clip;
    EXPECT_EQ(started, c.started);
    EXPECT_EQ(Log(), c.log);
  }
}

TEST_F(Sounds, FiveBusyChannelsGiveTheSixthSoundToTheOneFreeSoonest) {
  Play("three");
  Play("two");
  Play("two");
  Play("three");
  Play("three");
  EXPECT_EQ(Started(), "three two two three three");
  SoundSource* taken = Play("one", QueueBehaviour::NoQueue);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->gameObject()->name(), "SoundChannel-2");  // equal estimates: the lower number
  Run(5);
  EXPECT_EQ(Log(), "end one@1, end two@2, end three@3, end three@3, end three@3");
}

TEST_F(Sounds, AnAliasWithVariantsPlaysEachOfThem) {
  eng::Random::Global().Seed(7);
  std::map<std::string, int> counts;
  for (int k = 0; k < 300; ++k) {
    ASSERT_NE(manager->PlayClipAlias("variant", 1.0f, 1.0f, QueueBehaviour::NoQueue), nullptr);
    counts[headless->started().back().clip]++;
  }
  ASSERT_EQ(counts.size(), 3u);
  for (auto& [clip, n] : counts) EXPECT_GT(n, 70) << clip;
}

TEST_F(Sounds, AMissingAliasPlaysNothingAndLeavesTheChannelsAlone) {
  Play("two");
  EXPECT_EQ(manager->PlayClipAlias("nope"), nullptr);
  EXPECT_EQ(manager->PlayMusicAlias("nope"), nullptr);
  EXPECT_EQ(Started(), "two");
  EXPECT_TRUE(manager->IsPlayingSound("two"));
}

TEST_F(Sounds, MasterVolumesAreClampedAndRescaleWhatPlays) {
  SoundSource* channel = manager->PlayClipAlias("three", 0.5f, 1.0f);
  ASSERT_NE(channel, nullptr);
  std::vector<float> heard;
  manager->OnSoundMasterVolumeChanged.Add([&](float v) { heard.push_back(v); });
  manager->SetMasterSoundVolume(0);
  EXPECT_FLOAT_EQ(channel->AudioSource->volume(), 0);
  manager->SetMasterSoundVolume(1.7f);
  EXPECT_FLOAT_EQ(manager->MasterSoundVolume(), 1);
  EXPECT_FLOAT_EQ(channel->AudioSource->volume(), 0.5f);
  manager->SetMasterSoundVolume(-2);
  EXPECT_EQ(heard, (std::vector<float>{0, 1, 0}));
  EXPECT_FLOAT_EQ(manager->MasterMusicVolume(), 1);  // the music's master is its own
}

TEST_F(Sounds, MusicLoopsOnWhileGameTimeStandsStill) {
  int repetitions = 0;
  ASSERT_NE(manager->PlayMusicAlias("music", false, 0, 0, [&] { ++repetitions; }), nullptr);
  engine.SetTimeScale(0);
  Run(9);
  EXPECT_TRUE(manager->IsPlayingMusic("music"));
  EXPECT_EQ(repetitions, 2);
  EXPECT_EQ(headless->started().size(), 1u);  // one voice that loops, no restarts
  // A new music replaces a looping one at once, whatever its queue behaviour.
  manager->PlayMusicAlias("music", 1.0f, 1.0f, LoopBehaviour::NoLoop, QueueBehaviour::Queue);
  EXPECT_EQ(headless->started().size(), 2u);
  Run(4.5);
  EXPECT_FALSE(manager->musicSource->InUse());
}

TEST_F(Sounds, StoppingWithAFadeOnAnIdleChannelFinishesAtOnce) {
  bool finished = false;
  manager->sources[0]->StopPlaying(1.0f, [&] { finished = true; });
  EXPECT_TRUE(finished);
}

TEST(SoundChannels, AuthoredChildrenBecomeChannelsFirstAndSurplusOnesGo) {
  eng::Log::SetConsole(false);
  eng::Engine engine;
  auto* object = eng::GameObject::Create("Capture");
  for (int k = 0; k < 4; ++k) eng::GameObject::Create("Authored" + std::to_string(k), object->transform());
  auto* store = object->AddComponent<SoundStore>();
  auto* manager = object->AddComponent<SoundSystem>();
  auto settings = std::make_shared<SoundSettings>();
  settings->NumberOfSoundChannels = 2;
  manager->Initialize(settings, store);
  engine.Step(0.02);  // destroys are deferred to the end of the frame
  std::vector<std::string> names;
  for (int k = 0; k < object->transform()->childCount(); ++k) names.push_back(object->transform()->GetChild(k)->gameObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"SoundChannel-1", "SoundChannel-2", "MusicChannel"}));

  // No channels at all: every request is dropped.
  settings->NumberOfSoundChannels = 0;
  settings->MusicChannel = false;
  manager->Initialize(settings, store);
  engine.Step(0.02);
  store->Initialize(std::make_shared<SoundStoreSettings>());
  Sounds::Add(*store->settings, "one", 1.0f);
  EXPECT_EQ(manager->PlayClipAlias("one"), nullptr);
  EXPECT_EQ(manager->PlayClipCustom(eng::AudioClip::Silent("x", 1)), nullptr);
  EXPECT_EQ(manager->PlayMusicCustom(eng::AudioClip::Silent("y", 1)), nullptr);
}

TEST(SoundModule, ReportsReadyOnceAfterBothAssetsInEitherOrderOrWhenTheyAreMissing) {
  struct Case {
    const char* name;
    bool storeFirst, missing;
  };
  const Case cases[] = {{"settings first", false, false}, {"store first", true, false}, {"both missing", false, true}};
  const auto empty = std::filesystem::path(::testing::TempDir()) / "sounds-no-assets";
  std::filesystem::create_directories(empty);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::SetConsole(false);
    if (c.missing) eng::Resources::SetRoot(empty);
    eng::Engine engine;
    std::map<std::string, TolvanSettingsLoad> loads;
    int ready = 0;
    TolvanInitParameters p;
    p.Callback = [&] { ++ready; };
    p._tolvanName = "SoundSystem";
    p._scriptableObjectLoaderHelper = [&](const std::string& path, const std::string&, TolvanSettingsLoad load) {
      loads[path] = std::move(load);
    };
    SoundSystemInitializer().Initialize(p);
    ASSERT_EQ(loads.size(), 2u);
    auto deliver = [&](const std::string& name) {
      auto op = loads[name].start();
      engine.Step(0.02);
      loads[name].deliver();
    };
    deliver(c.storeFirst ? "SoundStoreSettings" : "SoundSystemSettings");
    EXPECT_EQ(ready, 0);
    deliver(c.storeFirst ? "SoundSystemSettings" : "SoundStoreSettings");
    EXPECT_EQ(ready, 1);
    ASSERT_NE(SoundSystem::i(), nullptr);
    EXPECT_EQ(SoundSystem::i()->sources.size(), 5u);  // the code's defaults when the asset is missing
    EXPECT_TRUE(SoundSystem::i()->musicSource);
    EXPECT_EQ(SoundSystem::i()->PlayClipAlias("click") == nullptr, c.missing);
    eng::Resources::SetRoot("");
  }
}

TEST(ShippedSounds, EveryAliasTheGamePlaysResolvesToAClipThatLoads) {
  eng::Log::SetConsole(false);
  eng::Engine engine;
  auto store = eng::Resources::Load<SoundStoreSettings>("SoundStoreSettings");
  ASSERT_NE(store, nullptr);
  std::vector<std::string> aliases = {"WinGame", "CorrectWord", "WrongWord", "HiddenWord", "SpecialWord", "singlecoin",
                                      "Bonus", "Hint", "Rocket", "Bullseye", "click", "noclick", "chest", "unlock",
                                      "Reward", "RuletaTic", "NextLevel", "bee_fly", "bee_coin", "bee_hint",
                                      "PopUp_open", "PopUp_close", "Exp", "coins"};
  for (int k = 1; k <= 8; ++k) aliases.push_back("SelectLetter_" + std::to_string(k));
  for (const auto& alias : aliases) {
    bool found = false;
    for (const auto& e : store->Sounds)
      if (e.Alias == alias) found = true;
    EXPECT_TRUE(found) << alias;
  }
  for (const auto& e : store->Sounds) {
    auto clip = e.Clip();
    ASSERT_NE(clip, nullptr) << e.Alias;
    EXPECT_GT(clip->length(), 0) << e.Alias;
  }
  ASSERT_EQ(store->Musics.size(), 1u);
  EXPECT_EQ(store->Musics[0].Alias, "music");
  auto music = store->Musics[0].Clip();
  ASSERT_NE(music, nullptr);
  EXPECT_GE(music->length(), 30);
  EXPECT_LE(music->length(), 60);
  EXPECT_TRUE(ResolveLoop(store->Musics[0].loop));
}

}  // namespace
