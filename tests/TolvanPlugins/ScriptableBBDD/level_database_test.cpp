#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "TolvanPlugins/ScriptableBBDD/BBDDFormat.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "platform/firebase/crash_reporting.h"
#include "tests/TolvanPlugins/BasicTools/crash_log_texts.h"

namespace {

// A small database: two languages, some words with accents, rows with every kind of separator.
const char* kAsset =
    "@BBDD\t1\n"
    "@TABLE\tDicTable_BBDD\tDICT_ES\tES\t5\n"
    "arbol\tárbol\n"
    "cafe\tcafé\n"
    "cafe\tcafe\n"
    "sol\n"
    "lo\n"
    "@TABLE\tLevelWordsTable_BBDD\tLEVELWORDS_ES\tES\t6\n"
    "1\tarbol,sol,cafe\n"
    "2\tsol|cafe\n"
    "3\tsol,ca|fe\n"
    "4\tsol,,cafe\n"
    "5\tsolo\n"
    "1\tduplicado,sol\n"
    "@TABLE\tDicTable_BBDD\tDICT_EN\tEN\t1\n"
    "tea\n"
    "@TABLE\tLevelWordsTable_BBDD\tLEVELWORDS_EN\tEN\t1\n"
    "7\ttea,eat\n"
    "@TABLE\tQuestTable_BBDD\tQUEST\t\t1\n"
    "{\"ID\":3,\"Type\":\"LEVELS\",\"Conditions\":[{\"ID\":1,\"Parameter1\":4}]}\n"
    "@END\n";

class LevelDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::ResetAll();
    eng::Log::SetConsole(false);
    language = "ES";
    NO_DBREADER::SetLanguageSource([this] { return language; });
    NO_DBREADER::SetHiddenWordMinLengthSource([this] { return minLength; });
    ReorderDic::SetRemoteSource({[this](const std::string& key) -> std::optional<std::string> {
                                   if (key == "LEVEL_ORDER_ES_1_r2") return order;
                                   if (key == "LEVEL_ORDER_EN_1") return std::string("7");
                                   return std::nullopt;
                                 },
                                 nullptr});
  }
  void TearDown() override { eng::ResetAll(); }
  void Load(const char* text = kAsset) { BBDDManager::Initialize(BBDDManager::LoadFromText(text)); }

  std::string language;
  std::string order = "1,2,3,4,5,99";
  int minLength = 3;
};

TEST_F(LevelDatabase, LevelParametersFollowTheLevelOrderAndGiveWrittenForms) {
  eng::LogCapture log;
  Load();
  EXPECT_TRUE(log.Contains("BBDD INIT: Amount of Tables: 5"));
  EXPECT_TRUE(log.Contains("La Tabla: LEVELWORDS_ES en Lenguaje ES contiene un ID de puzzle repetido: 1",
                           eng::LogLevel::Error));
  auto p = NO_DBREADER::GetLevelParameters(1);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->ID, 1);
  EXPECT_EQ(p->SceneName, "Game");
  EXPECT_EQ(p->ParentLevel, 0);
  ASSERT_NE(p->GetPuzzleParameters(), nullptr);
  EXPECT_EQ(p->GetPuzzleParameters()->PuzzleID, 1);
  // The first row of equal WORD decides the written form; words without a row stay as they are.
  EXPECT_EQ(p->WordsToFind(), (std::vector<std::string>{"árbol", "sol", "café"}));
  EXPECT_EQ(DBReader::GetMaxLevel(), 6);

  language = "EN";  // no reload: each query takes the language anew
  auto en = DBReader::GetLevelParameters(1);
  ASSERT_TRUE(en);
  EXPECT_EQ(en->WordsToFind(), (std::vector<std::string>{"tea", "eat"}));
}

TEST_F(LevelDatabase, WordsTextSplitsAtCommaElseAtBar) {
  Load();
  struct Case {
    int level;
    std::vector<std::string> words;
  };
  for (const Case& c : {Case{2, {"sol", "café"}}, Case{3, {"sol", "ca|fe"}}, Case{4, {"sol", "", "café"}}}) {
    auto p = NO_DBREADER::GetLevelParameters(c.level);
    ASSERT_TRUE(p) << c.level;
    EXPECT_EQ(p->WordsToFind(), c.words) << c.level;
  }
  eng::LogCapture log;
  EXPECT_FALSE(NO_DBREADER::GetLevelParameters(5));
  EXPECT_TRUE(log.Contains("LevelParameters: Split went wrong", eng::LogLevel::Error));
}

TEST_F(LevelDatabase, MissingRowsAndLevelsOutsideTheOrder) {
  Load();
  eng::LogCapture log;
  EXPECT_FALSE(NO_DBREADER::GetLevelParameters(6));  // puzzle 99 has no row
  EXPECT_TRUE(log.Contains("La Tabla: ES de parametros no tiene el id 99", eng::LogLevel::Warning));
  EXPECT_FALSE(NO_DBREADER::GetLevelParameters(0));
  EXPECT_FALSE(NO_DBREADER::GetLevelParameters(7));
  EXPECT_TRUE(log.Contains("La Tabla: ES de parametros no tiene el id 0", eng::LogLevel::Warning));
  log.Clear();
  EXPECT_FALSE(NO_DBREADER::GetPuzzleParameters(42));
  EXPECT_TRUE(log.Contains("La Tabla: ES de parametros no tiene el id 42", eng::LogLevel::Error));
  auto byPuzzle = NO_DBREADER::GetPuzzleParameters(2);
  ASSERT_TRUE(byPuzzle);
  EXPECT_EQ(byPuzzle->ID, 2);
}

TEST_F(LevelDatabase, HiddenWordTest) {
  Load();
  eng::LogCapture log;
  EXPECT_TRUE(DBReader::IsHidden("arbol"));
  EXPECT_TRUE(DBReader::IsHidden("cafe"));
  EXPECT_FALSE(DBReader::IsHidden("árbol"));  // the dictionary is searched by the plain form
  EXPECT_FALSE(DBReader::IsHidden("Sol"));    // exact, case-sensitive
  EXPECT_FALSE(DBReader::IsHidden("lo"));     // below the minimum length, with no lookup and no log
  EXPECT_TRUE(log.lines().empty());
  minLength = 2;
  EXPECT_TRUE(DBReader::IsHidden("lo"));
  minLength = 4;
  EXPECT_FALSE(DBReader::IsHidden("sol"));
}

// A damaged database or a level order that names a missing puzzle is seen in crash reporting, not
// only on the console of a developer's machine.
TEST_F(LevelDatabase, ErrorsAndWarningsReachCrashReporting) {
  auto crash = std::make_shared<platform::firebase::FakeCrashReporter>();
  platform::firebase::SetCrashReporter(crash);
  Firebase_Template::DependenciesValid = true;
  EXPECT_FALSE(NO_DBREADER::GetLevelParameters(1));
  Load();
  EXPECT_FALSE(NO_DBREADER::GetLevelParameters(6));  // the order names puzzle 99, which is not there
  EXPECT_EQ(crash_log::Errors(*crash).at(0), "No hay BBDD al intentar sacar Parametros de Nivel 1");
  const auto warnings = crash_log::Warnings(*crash);
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), "La Tabla: ES de parametros no tiene el id 99"), warnings.end());
}

TEST_F(LevelDatabase, EveryQueryAnswersEmptyWithoutDatabaseOrLanguage) {
  eng::LogCapture log;
  EXPECT_FALSE(NO_DBREADER::GetLevelParameters(1));
  EXPECT_TRUE(log.Contains("No hay BBDD al intentar sacar Parametros de Nivel 1", eng::LogLevel::Error));
  EXPECT_FALSE(NO_DBREADER::IsHidden("arbol"));
  EXPECT_TRUE(log.Contains("No hay BBDD al intentar buscar Hidden arbol", eng::LogLevel::Error));
  EXPECT_EQ(NO_DBREADER::GetOriginalWord("cafe", "ES"), "cafe");
  EXPECT_TRUE(log.Contains("No hay BBDD al intentar sacar Buscar Palabra Original cafe", eng::LogLevel::Error));
  EXPECT_EQ(NO_DBREADER::GetMaxLevel(), 6);  // needs only the level order

  Load();
  language = "UNK";
  log.Clear();
  EXPECT_FALSE(NO_DBREADER::GetLevelParameters(1));
  EXPECT_TRUE(log.Contains("No existe la tabla de Idioma: UNK Al intentar de sacar Parametros", eng::LogLevel::Error));
  EXPECT_FALSE(NO_DBREADER::IsHidden("arbol"));
  EXPECT_TRUE(log.Contains("No existe la tabla de Idioma: DIC_UNK Al intentar de Buscar Hidden: arbol", eng::LogLevel::Error));
  EXPECT_EQ(NO_DBREADER::GetOriginalWord("cafe", "UNK"), "cafe");
  EXPECT_TRUE(log.Contains("Diccionario DICT_UNK No exite cuando buscamos Palabra Original cafe", eng::LogLevel::Error));
  // The dormant tile and quest queries answer nothing even with a quest table.
  EXPECT_FALSE(DBReader::GetLevelsAtTile(1));
  EXPECT_EQ(DBReader::GetMaxTile(), 0);
  EXPECT_EQ(DBReader::GetQuestByID(3), nullptr);
  EXPECT_EQ(DBReader().Market_Quest(), "SHOP");
  ASSERT_NE(BBDDManager::BBDD()->Quests_Table, nullptr);
  EXPECT_EQ(BBDDManager::BBDD()->Quests_Table->Quests_list.at(0).Conditions.at(0).Parameter1, 4);
}

// The shipped asset holds a quest table, yet the shipped reader serves no quest: every quest query
// answers nothing. Served from the database (as the tests and the gallery do), the same table gives
// its quests.
TEST_F(LevelDatabase, TheShippedReaderServesNoQuestsAndTheServedTableDoes) {
  language = "EN";
  BBDDManager::Initialize(BBDDManager::LoadFromResources());
  ASSERT_NE(BBDDManager::BBDD(), nullptr);
  ASSERT_NE(BBDDManager::BBDD()->Quests_Table, nullptr);
  ASSERT_FALSE(BBDDManager::BBDD()->Quests_Table->Quests_list.empty());
  const int firstID = BBDDManager::BBDD()->Quests_Table->Quests_list.front().ID;
  struct Answers {
    bool byID, starting, levelsPath, allLevelsPath;
  };
  auto ask = [firstID] {
    auto starting = DBReader::GetAllStartingNonLevelsMenuQuestList("LEVELSQUEST");
    auto all = DBReader::GetAllLevelsQuest();
    return Answers{DBReader::GetQuestByID(firstID) != nullptr, starting && !starting->empty(),
                   DBReader::GetNextLevelsQuest(0) != nullptr, all && !all->empty()};
  };
  const Answers shipped = ask();
  EXPECT_FALSE(shipped.byID);
  EXPECT_FALSE(shipped.starting);
  EXPECT_FALSE(shipped.levelsPath);
  EXPECT_FALSE(shipped.allLevelsPath);
  EXPECT_FALSE(DBReader::GetNextNonLevelsMenuQuestList(nullptr, "LEVELSQUEST"));

  NO_DBREADER::ServeDatabaseQuests();
  const Answers served = ask();
  EXPECT_TRUE(served.byID);
  EXPECT_TRUE(served.starting) << "the quest list's first quests";
}

TEST_F(LevelDatabase, MalformedAssetsAreReportedAndSkipped) {
  eng::LogCapture log;
  EXPECT_EQ(BBDDManager::LoadFromText("not a database"), nullptr);
  EXPECT_EQ(BBDDManager::LoadFromText(""), nullptr);
  EXPECT_TRUE(log.Contains("no es una BBDD", eng::LogLevel::Error));
  log.Clear();
  Load("@BBDD\t1\n"
       "stray row\n"
       "@TABLE\tDicTable_BBDD\tDICT_ES\tES\n"
       "sol\n"
       "\tsolo\n"
       "a\tb\tc\n"
       "@TABLE\tMystery\tX\n"
       "whatever\n"
       "@TABLE\tLevelWordsTable_BBDD\tLEVELWORDS_ES\tES\n"
       "x\tsol,sol\n"
       "2147483648\tsol,sol\n"
       "1\tsol,sol\r\n"
       "@TABLE\tQuestTable_BBDD\tQUEST\t\n"
       "{broken\n");
  // The reports' own lines (without the bootstrap's notes that crash reporting is not up in this test).
  int errors = 0;
  for (const auto& line : log.lines())
    if (line.level == eng::LogLevel::Error && line.text.rfind("Firebase: ", 0) != 0) ++errors;
  EXPECT_EQ(errors, 7);
  EXPECT_TRUE(log.Contains("BBDD: línea 2 mal formada", eng::LogLevel::Error));
  auto p = NO_DBREADER::GetLevelParameters(1);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->WordsToFind(), (std::vector<std::string>{"sol", "sol"}));
  EXPECT_TRUE(NO_DBREADER::IsHidden("sol"));
}

TEST(LevelDatabaseFormat, WriteThenParseKeepsEveryTable) {
  ScriptableBBDD db;
  auto dic = std::make_unique<DicTable_BBDD>();
  dic->Table_Name = "DICT_DE";
  dic->Language = "DE";
  dic->Words = {{"tür", "tür"}, {"cote", "côte"}, {"cote", "cote"}};
  db.Tables.push_back(std::move(dic));
  auto words = std::make_unique<LevelWordsTable_BBDD>();
  words->init("LEVELWORDS_DE", "DE", {{3, "tür,rot"}, {-1, "a|b"}});
  db.Tables.push_back(std::move(words));
  auto params = std::make_unique<ParamTable_BBDD>();
  params->Table_Name = "LEVELPARAMETERS";
  params->LevelParameters_list.emplace_back(4, "Game", 2);
  db.Tables.push_back(std::move(params));
  std::string error;
  std::string text = BBDDFormat::Write(db, &error);
  ASSERT_FALSE(text.empty()) << error;
  auto back = BBDDFormat::Parse(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(BBDDFormat::Write(*back), text);
  ASSERT_EQ(back->Tables.size(), 3u);
  auto* d = static_cast<DicTable_BBDD*>(back->Tables[0].get());
  EXPECT_EQ(d->Words[1].WORD_ORIG, "côte");
  EXPECT_EQ(static_cast<LevelWordsTable_BBDD*>(back->Tables[1].get())->AmountOfWords(), 2);

  // Texts the form cannot carry are refused, not written half.
  auto bad = std::make_unique<DicTable_BBDD>();
  bad->Table_Name = "DICT_XX";
  bad->Words = {{"a\tb", "a"}};
  db.Tables.push_back(std::move(bad));
  EXPECT_TRUE(BBDDFormat::Write(db, &error).empty());
}

TEST(LevelDatabaseIndex, FirstRowOfEqualWordWinsInAnyOrder) {
  DicTable_BBDD t;
  t.Words = {{"zeta", "zeta"}, {"cote", "côté"}, {"alfa", "alfa"}, {"cote", "cote"}};
  EXPECT_EQ(t.FindFirst("cote")->WORD_ORIG, "côté");  // before indexing: plain search
  t.BuildIndex();
  EXPECT_EQ(t.FindFirst("cote")->WORD_ORIG, "côté");
  EXPECT_EQ(t.FindFirst("zeta")->WORD_ORIG, "zeta");
  EXPECT_EQ(t.FindFirst("beta"), nullptr);
  EXPECT_EQ(t.FindFirst(""), nullptr);
}

// What the game refuses to start with: a text that gives no level to play in some language, or that
// was cut short; a whole database passes, with or without its end line.
struct PlayableCase {
  const char* name;
  std::string text;
  std::string reason;  // what Unplayable says ("" when the database can be played)
};

class PlayableDatabase : public ::testing::TestWithParam<PlayableCase> {};

TEST_P(PlayableDatabase, SaysWhyNothingCanBePlayed) {
  eng::Log::SetConsole(false);
  EXPECT_EQ(BBDDManager::Unplayable(GetParam().text), GetParam().reason);
}

const std::string kDict = "@TABLE\tDicTable_BBDD\tDICT_EN\tEN\t2\ncat\nact\n";
const std::string kLevels = "@TABLE\tLevelWordsTable_BBDD\tLEVELWORDS_EN\tEN\t1\n7\tcat,act\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayableDatabase,
    ::testing::Values(
        PlayableCase{"Whole", "@BBDD\t1\n" + kDict + kLevels + "@END\n", ""},
        PlayableCase{"WholeWithoutItsEndLine", "@BBDD\t1\n" + kDict + kLevels, ""},
        PlayableCase{"NotALevelDatabase", "hello", "it is not a level database (line 1 is not the header \"@BBDD\\t1\")"},
        PlayableCase{"CutInItsLastTable", "@BBDD\t1\n" + kLevels + kDict.substr(0, kDict.size() - 4),
                     "it ends in the table DICT_EN after 1 of its 2 rows: the file was cut short"},
        PlayableCase{"NoLevelWords", "@BBDD\t1\n" + kDict + "@END\n", "the language EN has a dictionary but no level words"},
        PlayableCase{"NoDictionary", "@BBDD\t1\n" + kLevels + "@END\n", "the language EN has level words but no dictionary"},
        PlayableCase{"NoMainWord",
                     "@BBDD\t1\n" + kDict + "@TABLE\tLevelWordsTable_BBDD\tLEVELWORDS_EN\tEN\t2\n7\tcat\n8\t,act\n@END\n",
                     "the language EN has no level with a main word"},
        PlayableCase{"NoTableAtAll", "@BBDD\t1\n@END\n", "it holds no level"}),
    [](const ::testing::TestParamInfo<PlayableCase>& info) { return std::string(info.param.name); });

}  // namespace
