#include "answer_generator.h"

#include <cstdio>

namespace trellis::hostile {

namespace {

std::string pairs(int count, float x0, float dx, float y0, float dy) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%g %g\n", x0 + dx * static_cast<float>(i),
                  y0 + dy * static_cast<float>(i % 17));
    text += line;
  }
  return text;
}

bool rightAxis(int graphType) { return graphType > 4; }
bool logX(int t) { return t == 3 || t == 4 || t >= 9; }
bool logLeft(int t) { return t == 2 || t == 4 || t == 7 || t == 8 || t == 11 || t == 12; }
bool logRight(int t) { return t == 6 || t == 8 || t == 10 || t == 12; }

}  // namespace

const std::vector<DataFile>& sessionDataFiles() {
  static const std::vector<DataFile> files = [] {
    std::vector<DataFile> f;
    f.push_back({"good.dat", pairs(60, 1.0f, 0.5f, 2.0f, 1.25f)});
    f.push_back({"COLS.DAT", "1 10 100 1000\n2 20 200 2000\n3 30 300 3000\n4 40 400 4000\n"});
    f.push_back(
        {"fixed.dat", "     1.000     2.000\n     2.000     4.500\n     3.000     9.000\n"});
    f.push_back({"bad.dat", "1 2\n3 4\n5 six\n7 8\n"});
    f.push_back({"one.dat", "5 5\n"});
    f.push_back({"same.dat", "3 1\n3 2\n3 3\n3 4\n"});
    f.push_back({"neg.dat", "-1 -10\n0 0\n1 10\n2 -20\n"});
    f.push_back({"many.dat", pairs(1200, 0.01f, 0.01f, 1.0f, 3.0f)});
    f.push_back({"empty.dat", ""});
    f.push_back({"dos.dat", "1.5 2.5\r\n2.5 3.5\r\n3.5 1.5\r\n\x1a"});
    f.push_back({"huge.dat", "1e30 1e-30\n-3e38 3e38\n1 1\n"});
    return f;
  }();
  return files;
}

GeneratedSession AnswerGenerator::next() {
  answers_.clear();
  // Three sessions in ten are wholly valid, so that enough of them reach
  // the plot; one in ten is a storm of bad answers; the rest have a few.
  const std::uint32_t kind = below(10);
  hostilePercent_ = kind < 3 ? 0 : kind == 3 ? 40 : 1 + below(15);
  const int files = chance(20) ? 2 : 1;
  bool keepOld = false;
  for (int f = 0; f < files; ++f) {
    plotFile(keepOld);
    const bool another = f + 1 < files;
    answer(another ? "Y" : pick({"N", "", "n"}));  // another plot file?
    if (another) {
      const std::string keep = yesNo();
      answer(keep);  // keep old responses?
      keepOld = keep == "Y" || keep == "y";
    }
  }
  if (chance(10)) {
    for (int extra = static_cast<int>(below(5)); extra > 0; --extra) answers_.push_back(hostile());
  }

  GeneratedSession session;
  const bool dos = chance(30);
  for (const std::string& a : answers_) {
    session.replay += a;
    session.replay += dos ? "\r\n" : "\n";
  }
  if (dos && chance(50)) session.replay += '\x1a';
  if (chance(25) && !session.replay.empty()) {
    // The file ends early: anywhere, also inside an answer.
    session.replay.resize(below(static_cast<std::uint32_t>(session.replay.size())));
  }
  return session;
}

void AnswerGenerator::answer(std::string valid) {
  answers_.push_back(chance(hostilePercent_) ? hostile() : std::move(valid));
}

std::string AnswerGenerator::hostile() {
  switch (below(7)) {
    case 0:  // a number out of range
      return pick({"-1", "0", "13", "21", "99", "-99999", "2147483648", "1E38", "-3.5E38", "1E39",
                   "1E-45", "999", "-0", "100000"});
    case 1:  // letters where a number belongs, and other words
      return pick({"abc", "Y", "N", "x", "1.5.6", "--1", "1,2,3", "'text'", "3*", "/", ",,", "1e",
                   ".", "+", "COL", "(I5", "(F10.3,F10.3)", "*"});
    case 2: {  // a very long line
      const std::size_t length = chance(10) ? 70000 : 128 + below(2000);
      std::string line(length, "9A 1.5,"[below(7)]);
      if (chance(50)) line[below(static_cast<std::uint32_t>(length))] = '.';
      return line;
    }
    case 3: {  // control characters and bytes beyond ASCII
      std::string line;
      for (std::uint32_t n = 1 + below(12); n > 0; --n) {
        char c = static_cast<char>(below(256));
        if (c == '\n' || c == '/') c = '\x07';  // no new answer, no path into another folder
        line.push_back(c);
      }
      return line;
    }
    case 4:
      return "";
    case 5:  // blanks, tabs and a Ctrl-Z inside the line
      return pick({"   ", "\t", " 1 ", "1\t2", "\x1a", "Y\x1a", " \r"});
    default:  // a number with extra text
      return number(-5, 25) + pick({"x", " 7", ",", "e9", "."});
  }
}

std::string AnswerGenerator::real() {
  return pick({"0", "1", "-1", "2.5", "10", "100", "1000", "0.001", "-50", "1E5", "3.75", "1e-3",
               "", "12345.6"});
}

void AnswerGenerator::plotFile(bool keepOld) {
  // Plot file names: with and without an extension, blank (".PLT"), or the
  // name of a file the folder holds already (it is replaced).
  answer(pick({"out", "OUT2", "g.plt", "", "two words", "x.y.z", "good.dat", "a"}));
  graph(keepOld);
  if (chance(25)) {
    answer("Y");  // change the graph
    graph(true);
  }
  answer(pick({"N", "", "n"}));  // change the graph?
}

void AnswerGenerator::graph(bool changing) {
  const int type = 1 + static_cast<int>(below(12));
  answer(std::to_string(type));
  const int titles = rightAxis(type) ? 5 : 4;
  for (int t = 0; t < titles; ++t)
    title(changing, {"Main title", "", "T", std::string(60, 'W'), "Pressure (kPa)", "x"});
  const int sets = chance(5) ? 11 : static_cast<int>(below(4));
  answer(std::to_string(sets));
  bool legend = false;
  if (sets > 0) {
    const std::string wanted = yesNo();
    answer(wanted);  // legend? (blank: yes for more than one set on a first graph)
    legend = wanted == "Y" || wanted == "y" || (wanted.empty() && sets > 1 && !changing);
  }
  for (int s = 0; s < sets; ++s) {
    dataSet(type);
    const bool symbols = method();
    if (legend && s < 10 && symbols) title(changing, {"Legend", "", "set B", std::string(28, 'L')});
  }
  // Grid lines are asked for the x axis, and for the y axis only without a
  // right axis.
  const bool yGrid = !rightAxis(type);
  logX(type) ? logAxis(true) : linearAxis(true);
  logLeft(type) ? logAxis(yGrid) : linearAxis(yGrid);
  if (rightAxis(type)) logRight(type) ? logAxis(false) : linearAxis(false);
  answer(chance(5) ? "Y" : "N");  // preview? (asked after each run of the dialogue)
}

void AnswerGenerator::dataSet(int graphType) {
  // Files that read as data, and files that bring the dialogue's refusals
  // or a stop (a bad value, too many pairs, values a log axis cannot take,
  // equal x values under a spline).
  std::string name =
      risky() ? pick({"bad.dat", "empty.dat", "neg.dat", "many.dat", "huge.dat", "same.dat"})
              : pick({"good.dat", "COLS.DAT", "fixed.dat", "one.dat", "dos.dat"});
  if (chance(20)) name = name.substr(0, name.find('.'));  // ".DAT" is added
  // A file that does not open: the name is asked again.
  if (risky()) answer(pick({"missing", "nothere.dat", ".DAT", "", "COLS.DAT/"}));
  answer(name);
  if (rightAxis(graphType)) answer(risky() ? pick({"x", "", "?"}) : pick({"L", "R", "l", "r"}));
  // A user format only for the file written in its columns.
  const bool fixedColumns = name.starts_with("fixed");
  const std::string kind = risky()        ? pick({"", "Q", "s", "c"})
                           : fixedColumns ? pick({"S", "F"})
                                          : pick({"F", "C", "f"});
  answer(kind);
  if (kind == "C" || kind == "c") {
    answer(risky() ? pick({"1 1", "0,5", "1", "99,98", "a,b"}) : pick({"1,2", "2 4", "3,1"}));
  }
  if (kind == "S" || kind == "s") {
    answer(risky() ? pick({"(I5", "(A5)", "()", "(5X,F5.1)", "(2F10.0)", "(T11,F10.3,T1,F10.3)",
                           "(2E12.4)"})
                   : pick({"(2F10.3)", "(F10.3,F10.3)", "(BN,2F10.3)"}));
  }
  answer(yesNo());  // x before y?
}

void AnswerGenerator::title(bool changing, const std::vector<std::string>& texts) {
  if (changing) {
    const std::string keep = pick({"Y", "N", ""});
    answer(keep);  // keep old title or legend?
    if (keep != "N") return;
  }
  answer(pick(texts));
}

bool AnswerGenerator::method() {
  const int option = 1 + static_cast<int>(below(7));
  answer(std::to_string(option));
  if (option >= 6) {
    answer(number(1, 3));
    answer(yesNo());
  }
  if (option >= 4) {
    const std::string smoothing = pick({"Y", "N", ""});
    answer(smoothing);
    if (smoothing == "Y") answer(risky() ? pick({"4", "1", "11"}) : pick({"3", "5", "7", "9"}));
  }
  if (option == 2 || option == 5 || option == 7) return false;
  answer(number(1, 11));  // symbol
  answer(number(1, 20));  // every nth point
  return true;
}

void AnswerGenerator::linearAxis(bool gridAsked) {
  if (risky()) {      // limits of any kind, equal or against the reversal included
    answer(yesNo());  // reversed?
    answer(real());
    answer(real());
  } else if (chance(50)) {
    answer(yesNo());
    answer("");  // the suggested limits
    answer("");
  } else {
    answer("N");  // not reversed: the upper limit is asked first
    answer(pick({"12", "1000", "20000"}));
    answer(pick({"-100", "0", "0.5"}));
  }
  if (gridAsked) answer(yesNo());
  answer(chance(70) ? "" : number(1, 12));                       // labelled divisions
  answer(chance(70) ? "" : number(1, 10));                       // ticks per division
  answer(chance(70) ? "" : pick({"-1", "0", "2", "999", "5"}));  // decimals
}

void AnswerGenerator::logAxis(bool gridAsked) {
  answer(yesNo());                       // reversed?
  answer(risky() ? number(-5, 5) : "");  // first power of ten
  answer(risky() ? number(1, 10) : "");  // decades
  if (!gridAsked) return;
  const std::string grid = yesNo();
  answer(grid);                                     // grid lines?
  if (grid == "Y" || grid == "y") answer(yesNo());  // only at powers of ten?
}

}  // namespace trellis::hostile
