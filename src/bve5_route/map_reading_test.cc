/*
 * Checks the reading of route maps against in-memory files: how statements are split and cut, how
 * expressions evaluate, which encoding a map gets, how times and station lists are read, and what
 * read_map_closure gathers from a root and its includes. Most tests hold rows of input with their
 * expected output and check each row in turn. The closure tests build a memory_map_files from
 * path-and-contents pairs and inspect the resulting map_reading.
 */
#include "bve5_route/map_reading.h"

#include <gtest/gtest.h>

#include "bve5_route/map_expression.h"
#include "bve5_route/memory_map_files.h"
#include "bve5_route/station_list.h"

namespace trackdice {
namespace {

// Writes each statement as [token][token]... so that token boundaries show in the comparison. The
// reader is made without a need function, and every statement in these rows comes back with all
// its tokens.
std::vector<std::string> statement_texts(std::string_view bytes, bve5_encoding encoding) {
  std::vector<std::string> texts;
  statement_reader reader(bytes, encoding);
  map_statement statement;
  while (reader.next(statement)) {
    std::string text;
    for (const map_token& token : statement.tokens)
      text += "[" + std::string(token_text(bytes, token)) + "]";
    texts.push_back(text);
  }
  return texts;
}

TEST(Bve5Statements, AreSplitAsTheGrammarSplitsThem) {
  struct row {
    std::string bytes;
    bve5_encoding encoding;
    std::vector<std::string> statements;
  };
  // First row: the header line gives no statement and a line break inside a statement is only
  // white space. Second row: # and // comments run to the line end and hide the ';' inside them,
  // empty statements give nothing, and the trailing tail with no ';' is no statement. Third row:
  // ';' and '#' inside quotes stay in the token, and the double-quoted string gives the token x.
  const std::vector<row> rows = {
      {"BveTs Map 2.02\r\n100; Track['a'].X.Interpolate(1,\r\n 2);",
       bve5_encoding::utf8,
       {"[100]", "[Track][[]['a'][]][.][X][.][Interpolate][(][1][,][2][)]"}},
      {"BveTs Map 2.02\n# c; d\n$a = 1; // e; f\n;;$a+2;tail",
       bve5_encoding::utf8,
       {"[$a][=][1]", "[$a][+][2]"}},
      {"BveTs Map 2.02\n'a;#b' \xE3\x80\x80 ; \"x\";", bve5_encoding::utf8, {"['a;#b']", "[x]"}},
      // A trail byte that is '\'' or a letter stays inside its character.
      {"BveTs Map 2.02\n'\x95\x5C';\x81\x40x;\x83\x41;",
       bve5_encoding::shift_jis,
       {"['\x95\x5C']", "[x]", "[\x83\x41]"}},
  };
  for (const row& r : rows) {
    EXPECT_EQ(statement_texts(r.bytes, r.encoding), r.statements) << r.bytes;
  }
}

TEST(Bve5Statements, PassOverWhatTheReaderDoesNotNeed) {
  const std::string bytes =
      "BveTs Map 2.02\nStructure['a;b'].Put(0, ';'); # c;\n100;\nTrack['t'].X.Interpolate(';', 1);"
      "Structure // ;\n.Put(1);\nPreTrain.Pass('1;2');";
  // Statements are cut after what the need function asks for: Structure after its name, Track
  // after its head, PreTrain kept whole. The skipped text still respects quotes and comments,
  // since the quoted ';' in 'a;b' and the one after # start no new statement.
  statement_reader reader(bytes, bve5_encoding::utf8, [](std::string_view element) {
    if (element == "track") return statement_need::head;
    return element == "pretrain" ? statement_need::all : statement_need::element;
  });
  std::vector<std::string> seen;
  map_statement statement;
  while (reader.next(statement)) {
    std::string text = statement.cut ? "cut:" : "";
    for (const map_token& token : statement.tokens) text += std::string(token_text(bytes, token));
    seen.push_back(text);
  }
  const std::vector<std::string> expected = {"cut:Structure[", "100",
                                             "cut:Track['t'].X.Interpolate(", "cut:Structure.",
                                             "PreTrain.Pass('1;2')"};
  EXPECT_EQ(seen, expected);
}

TEST(Bve5Expressions, EvaluateAsTheSimulatorDoes) {
  struct row {
    std::string expression;
    std::string value;  // text_of
    bool drawn;
  };
  // Rows check * and % binding before + and -, left-to-right subtraction, concatenation once text
  // is involved ('a' + 1 + 2 is a12, 1 + 2 + 'a' is 3a), an unset variable as 0, and rand marking
  // its result drawn.
  const std::vector<row> rows = {
      {"1 + 2 * 3", "7", false},
      {"-2 * 3 + 1", "-5", false},
      {"10 - 4 - 3", "3", false},
      {"1 + 5 % 4", "2", false},
      {"(1 + 5) % 4", "2", false},
      {"7 / 2", "3.5", false},
      {"'a' + 1 + 2", "a12", false},
      {"1 + 2 + 'a'", "3a", false},
      {"$D + 26", "126", false},
      {"distance + 1", "51", false},
      {"$unset", "0", false},
      {"floor(2.7) + ceil(1.2)", "4", false},
      {"pow(2, 10)", "1024", false},
      {"rand(10) + 1", "1", true},
      {"$d * rand()", "0", true},
      {"abs(-3) + sqrt(16)", "7", false},
      {"atan2(0, 1)", "0", false},
      // Numbers in every form the tokens take, read as strtod reads them.
      {".5 + 5.", "5.5", false},
      {"1.5e3 + 2E-1", "1500.2", false},
      {"1e999", "inf", false},
      {"1e-999", "0", false},
  };
  variable_store variables;
  // Makes $d 100; $D + 26 giving 126 shows that the lookup ignores case.
  variables["d"] = map_value{false, 100, "", false};
  for (const row& r : rows) {
    std::string bytes = "BveTs Map 2.02\n" + r.expression + ";";
    statement_reader reader(bytes, bve5_encoding::utf8);
    map_statement statement;
    ASSERT_TRUE(reader.next(statement));
    // The scope's distance is 50, so distance + 1 gives 51.
    std::optional<map_value> value = evaluate(statement.tokens, {bytes, variables, 50, false});
    ASSERT_TRUE(value) << r.expression;
    EXPECT_EQ(text_of(*value), r.value) << r.expression;
    EXPECT_EQ(value->drawn, r.drawn) << r.expression;
  }
  // Incomplete, unbalanced, unknown-function and two-value expressions all give empty.
  for (std::string bad : {"1 +", "(1", "nosuch(1)", "1 2"}) {
    std::string bytes = "BveTs Map 2.02\n" + bad + ";";
    statement_reader reader(bytes, bve5_encoding::utf8);
    map_statement statement;
    ASSERT_TRUE(reader.next(statement));
    EXPECT_FALSE(evaluate(statement.tokens, {bytes, variables, 0, false})) << bad;
  }
}

// A header declaration decides first; without one the bytes decide, and a byte-order mark gives
// UTF-8. The declaration's name matches in any case, as shift_jis and Shift_JIS both show.
TEST(Bve5Encoding, IsTheHeadersElseTheBytes) {
  EXPECT_EQ(map_encoding("BveTs Map 2.02:shift_jis\nabc", false), bve5_encoding::shift_jis);
  EXPECT_EQ(map_encoding("BveTs Map 2.02:utf-8\n\x95\x5C", false), bve5_encoding::utf8);
  EXPECT_EQ(map_encoding("BveTs Map 2.02\n\x95\x5C", false), bve5_encoding::shift_jis);
  EXPECT_EQ(map_encoding("\xEF\xBB\xBF"
                         "BveTs Map 2.02\n\xE9\xA7\x85",
                         false),
            bve5_encoding::utf8);
  // An earlier map that declared Shift-JIS makes a map of plain ASCII bytes Shift-JIS.
  EXPECT_EQ(map_encoding("BveTs Map 2.02\nabc", true), bve5_encoding::shift_jis);
  // A mark wins over a Shift-JIS map declared before; so does a map's own declaration.
  EXPECT_EQ(map_encoding("\xEF\xBB\xBF"
                         "BveTs Map 2.02\nabc",
                         true),
            bve5_encoding::utf8);
  EXPECT_EQ(map_encoding("BveTs Map 2.02:utf-8\nabc", true), bve5_encoding::utf8);
  // The third argument reports whether the header itself declares Shift-JIS.
  bool declares = false;
  EXPECT_EQ(map_encoding("BveTs Map 2.02:Shift_JIS\nabc", false, &declares),
            bve5_encoding::shift_jis);
  EXPECT_TRUE(declares);
  // Read as Shift-JIS by its bytes, it declares nothing.
  EXPECT_EQ(map_encoding("BveTs Map 2.02\n\x95\x5C", false, &declares), bve5_encoding::shift_jis);
  EXPECT_FALSE(declares);
  // In Shift-JIS a backslash byte that trails a lead byte belongs to that character and stays; in
  // UTF-8 every backslash byte becomes '/'.
  EXPECT_EQ(forward_slashes("a\\\x95\x5C\\b", bve5_encoding::shift_jis), "a/\x95\x5C/b");
  EXPECT_EQ(forward_slashes("a\\\x95\x5C\\b", bve5_encoding::utf8), "a/\x95//b");
}

// Three colon-separated parts with white space around them and no range limit, or a single whole
// number; two parts, a fraction, other text or an empty text give empty.
TEST(Bve5Times, AreReadAsTheSimulatorReadsThem) {
  EXPECT_EQ(bve5_time("21:03:00"), 75780);
  EXPECT_EQ(bve5_time(" 8:0:5 "), 28805);
  EXPECT_EQ(bve5_time("25:00:00"), 90000);
  EXPECT_EQ(bve5_time("43200"), 43200);
  EXPECT_EQ(bve5_time("21:03"), std::nullopt);
  EXPECT_EQ(bve5_time("21:03:00.5"), std::nullopt);
  EXPECT_EQ(bve5_time("__BVETS_NONE__"), std::nullopt);
  EXPECT_EQ(bve5_time(""), std::nullopt);
}

TEST(Bve5StationList, KeepsKeysAndTimesAsTheSimulatorDoes) {
  const std::string list =
      "BveTs Station List 2.00\r\n#key,name\r\nA,Alpha,,08:00:30,20 # first\r\n"
      "b,Beta,08:03:10,08:03:40,\r\n\"c\",'Gamma',p,08:05:00\r\nd,Delta,08:08:20,t\r\n"
      "e,,08:09:00,08:10:00\r\nf,Phi,__BVETS_NONE__,__BVETS_NONE__\r\nb,Beta2,09:00:00,\r\n";
  // Each row keeps a lower-cased key and two times in seconds, -1 where the field is empty or
  // unreadable, such as p, t and __BVETS_NONE__; 28830 is 08:00:30. The second b row replaces the
  // first and comes last, and the e row, whose name is empty, gives no entry.
  const std::vector<listed_station> expected = {
      {"a", -1, 28830}, {"c", -1, 29100}, {"d", 29300, -1}, {"f", -1, -1}, {"b", 32400, -1}};
  EXPECT_EQ(read_station_list(list), expected);
}

TEST(Bve5StationList, LowersKeysAsDotNetDoes) {
  struct row {
    const char* key;
    const char* lowered;
  };
  const row rows[] = {
      {"AbC_1", "abc_1"},
      {"\xC3\x80\xC3\x96\xC3\x97\xC3\x98", "\xC3\xA0\xC3\xB6\xC3\x97\xC3\xB8"},          // ÀÖ×Ø
      {"\xC4\x80\xC4\x81\xC4\xB9\xC5\xB8", "\xC4\x81\xC4\x81\xC4\xBA\xC3\xBF"},          // ĀāĹŸ
      {"\xCE\x91\xD0\x81\xD0\xAF", "\xCE\xB1\xD1\x91\xD1\x8F"},                          // ΑЁЯ
      {"\xEF\xBC\xA1\xEF\xBC\xBA\xE2\x85\xA0", "\xEF\xBD\x81\xEF\xBD\x9A\xE2\x85\xB0"},  // ＡＺⅠ
      {"\xE9\xA7\x85\xEF\xBD\x81", "\xE9\xA7\x85\xEF\xBD\x81"},  // 駅ａ, as they are
      {"\xC3", "\xC3"},                                          // a cut character
      {"\xE0\x81\x81", "\xE0\x81\x81"},                          // an overlong 'A'
  };
  // Non-ASCII letters are lowered too, while bytes that form no valid character come back
  // unchanged.
  for (const row& r : rows) EXPECT_EQ(lower_key(r.key), r.lowered) << r.key;
}

TEST(Bve5Closure, ReadsIncludesAgainstTheRootFolderWithSharedVariables) {
  // Include paths with backslashes and capitals reach lower-case files through the root's folder,
  // and variables set in one file are read in another. Distances trace as: root at 0 includes
  // a.txt, which moves to $d = 100, puts the station there and goes to 150; root, still at 0, goes
  // to $d + 500 = 600; b.txt starts at 600 and adds 10.
  memory_map_files files({
      {"s/maps/root.txt",
       "BveTs Map 2.02\r\nStation.Load('Lists\\st.csv');\r\n$d = 100;\r\n"
       "include 'Parts\\A.txt';\r\n$d + 500; PreTrain.Pass('10:00:00');\r\n"
       "include 'missing.txt';\r\ninclude 'parts/' + $name;\r\n"},
      {"s/maps/parts/a.txt",
       "BveTs Map 2.02\r\n$d;\r\nStation['X'].Put(1, -2, 2);\r\ndistance + 50;\r\n"
       "PreTrain.Pass('09:59:00');\r\n$name = 'b.txt';\r\n"},
      {"s/maps/parts/b.txt",
       "BveTs Map 2.02\r\ndistance + 10; PreTrain.Pass(36000 + rand(5));\r\n"},
      {"s/maps/lists/st.csv", "BveTs Station List 2.00\r\nx,X,10:00:00,10:01:00\r\n"},
  });
  result<map_reading> read = read_map_closure(files, "s/maps/root.txt");
  ASSERT_TRUE(read.ok());
  const map_reading& map = *read;
  // The missing include adds no file entry, so only root, a.txt and b.txt are listed.
  ASSERT_EQ(map.files.size(), 3u);
  EXPECT_EQ(map.files[1].name, "s/maps/parts/a.txt");
  EXPECT_EQ(map.files[2].name, "s/maps/parts/b.txt");
  EXPECT_EQ(map.station_list, "s/maps/lists/st.csv");
  ASSERT_EQ(map.stations.size(), 1u);
  EXPECT_EQ(map.stations[0].key, "x");
  EXPECT_EQ(map.stations[0].at.distance, 100);
  // In distance order: 150 (a.txt), 600 (root), 610 (b.txt, drawn).
  ASSERT_EQ(map.passes.size(), 3u);
  EXPECT_EQ(map.passes[0].at.distance, 150);
  EXPECT_EQ(map.passes[0].seconds, 35940);
  EXPECT_EQ(map.passes[0].argument.file, 1u);
  EXPECT_EQ(map.passes[1].at.distance, 600);
  EXPECT_EQ(map.passes[2].at.distance, 610);
  EXPECT_TRUE(map.passes[2].drawn);
  EXPECT_TRUE(map.passes[2].seconds_form);
  // The include whose path is built from $name resolves, so only missing.txt is missing.
  EXPECT_EQ(map.missing_includes, std::vector<std::string>{"missing.txt"});
  ASSERT_EQ(map.includes.size(), 2u);
  // $name was set inside a.txt, so the root's later include evaluates to parts/b.txt.
  EXPECT_EQ(map.includes[1].written, "parts/b.txt");
}

TEST(Bve5Closure, ReadsPreTrainTimesInEveryForm) {
  memory_map_files files(std::map<std::string, std::string>{
      {"r.txt",
       "BveTs Map 2.02\n100; 0 / 0; 1e999; PreTrain.Pass('8:00:10'); PreTrain.Pass(28800.4);"
       "PreTrain.Pass(' 28801 '); PreTrain.Pass(1e30); PreTrain.Pass('8:00');"
       "PreTrain.Pass(); PreTrain.Pass('0' + '8:00:00');\n"}});
  result<map_reading> read = read_map_closure(files, "r.txt");
  ASSERT_TRUE(read.ok());
  std::vector<std::string> seen;
  for (const timed_statement& pass : read->passes) {
    seen.push_back((pass.seconds ? std::to_string(*pass.seconds) : "none") +
                   (pass.seconds_form ? " seconds" : ""));
  }
  // In order: quoted h:m:s; a number rounded; number text; a number too large to round; '8:00',
  // unreadable; Pass() with no argument; and '0' + '8:00:00', which concatenates to 08:00:00.
  const std::vector<std::string> expected = {
      "28810", "28800 seconds", "28801 seconds", "none seconds", "none", "none", "28800"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(read->passes[0].at.distance, 100);  // neither 0 / 0 nor 1e999 is a distance
}

TEST(Bve5Closure, StopsAtMapsThatIncludeThemselves) {
  // One self-include stops at the depth limit; two per file branch out until the total limit.
  // Either way too_deep is set, and gone.txt, missed at every level, is listed once.
  for (std::string self : {"include 'r.txt';", "include 'r.txt'; include 'R.TXT';"}) {
    memory_map_files files({{"r.txt", "BveTs Map 2.02\n" + self + "include 'gone.txt';\n"}});
    result<map_reading> read = read_map_closure(files, "r.txt");
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->too_deep) << self;
    EXPECT_LE(read->includes.size(), 4096u) << self;
    EXPECT_EQ(read->missing_includes, std::vector<std::string>{"gone.txt"}) << self;
  }
}

TEST(Bve5Closure, FindsTheOtherTrainsAndTheirStops) {
  memory_map_files files({
      {"root.txt",
       "BveTs Map 2.02\n0; Track['T2'].X.Interpolate(4);\n"
       "Train.Add('a', 'a.txt', '0', 1); Train['b'].Load('a.txt', 't2', 1);\n"
       "Train['c'].Load('a.txt'); Train['d'].Load('a.txt', '0', -1);\n"
       "Train['e'].Load('nofile.txt'); Train['f'].Load('a.txt', 'x', 1);\n"
       "Train['b'].SetTrack('0', 1);\n"
       "300; Train['a'].Enable('08:04:00'); Train['a'].Stop(3.0, 30, 2.5, 90);\n"
       "400; Train['c'].Stop(3, 30, , 90);\n"},
      {"a.txt", "BveTs Train 1.00\n"},
  });
  result<map_reading> read = read_map_closure(files, "root.txt");
  ASSERT_TRUE(read.ok());
  std::vector<std::string> seen;
  for (const other_train& train : read->trains) {
    seen.push_back(train.key + " " + train.track + " " + std::to_string(train.direction) +
                   (train.file_found ? " found" : " missing"));
  }
  // a takes its key from Add's first argument; b's track t2 is replaced by SetTrack with 0; c gets
  // the defaults 0 and 1; d faces -1; e's file is not found; f keeps its track x.
  const std::vector<std::string> expected = {"a 0 1 found",  "b 0 1 found",   "c 0 1 found",
                                             "d 0 -1 found", "e 0 1 missing", "f x 1 found"};
  EXPECT_EQ(seen, expected);
  ASSERT_EQ(read->stops.size(), 2u);
  EXPECT_EQ(read->stops[0].arguments.size(), 4u);
  // The empty third argument of the second Stop has a zero-size place.
  EXPECT_EQ(read->stops[1].arguments[2].size, 0u);
  ASSERT_EQ(read->enables.size(), 1u);
  // 08:04:00 is 8 * 3600 + 4 * 60 = 29040 seconds.
  EXPECT_EQ(read->enables[0].seconds, 29040);
}

}  // namespace
}  // namespace trackdice

namespace trackdice {
namespace {

// Each map of a closure is read in the encoding the simulator gives it: a Shift-JIS map read
// as such by its bytes does not make the next one Shift-JIS, one that declares it does, and
// a byte-order mark wins. In Shift-JIS a comment that ends in a lead byte takes the line
// end, and the line after it, with it. (The distances were read once with the simulator's
// own parser: 2150, 1000 and 2150.)
TEST(Bve5Encoding, EachMapIsReadInItsOwn) {
  struct row {
    const char* name;
    std::string root_header;
    std::string include;
    double at;  // where the preceding train's point is
    bve5_encoding included;
  };
  // A comment that ends in ぁ (U+3041): in UTF-8 its last byte, 0x81, is a Shift-JIS lead byte.
  const std::string body = "1000;\n// \xE3\x81\x81\n2150;\nPreTrain.Pass('08:00:00');\n";
  // First row: the root is Shift-JIS only by its bytes, so the include stays UTF-8 and reaches
  // 2150. Second row: the declared root makes the include Shift-JIS, the comment takes 2150; with
  // it, and the pass stays at 1000. Third row: the mark makes the include UTF-8 again.
  const std::vector<row> rows = {
      {"after a map read as Shift-JIS by its bytes", "BveTs Map 2.02\n// \x95\x5C\n",
       "BveTs Map 2.02\n" + body, 2150, bve5_encoding::utf8},
      {"after a map that declares Shift-JIS", "BveTs Map 2.02:shift_jis\n",
       "BveTs Map 2.02\n" + body, 1000, bve5_encoding::shift_jis},
      {"with a byte-order mark, after one that declares it", "BveTs Map 2.02:shift_jis\n",
       "\xEF\xBB\xBF"
       "BveTs Map 2.02\n" +
           body,
       2150, bve5_encoding::utf8},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The root does nothing but include i.txt, so the pass and its distance come from the included
    // map alone.
    memory_map_files files({{"r.txt", r.root_header + "include 'i.txt';\n"}, {"i.txt", r.include}});
    result<map_reading> read = read_map_closure(files, "r.txt");
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->files.size(), 2u);
    EXPECT_EQ(read->files[1].encoding, r.included);
    ASSERT_EQ(read->passes.size(), 1u);
    EXPECT_EQ(read->passes[0].at.distance, r.at);
  }
}

}  // namespace
}  // namespace trackdice
