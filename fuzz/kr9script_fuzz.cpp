// Frame scripts of the simulated card on arbitrary text, and the same text as
// an SCC and an MCC file (what the script's scc and mcc directives load).
// Nothing may crash, a failed parse appends nothing, and what is queued is
// one step per line: "frames 1000000000" is one step, not a billion frames.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kr9/KR9SimMcc.h"
#include "platform/kr9/KR9SimScc.h"
#include "platform/kr9/KR9SimScript.h"
#include "tests/support/TestHelpers.h"

namespace {

using kr9sim::Step;

// Scripts are written by hand; a longer input only costs time.
constexpr size_t kMaxText = 64 * 1024;

// Relative scc and mcc paths are taken against this directory, which does
// not exist, so the fuzzer never reads a file: /dev/zero or a FIFO named in
// a script would never end.
const char kNoDir[] = "/nonexistent-kr9script-fuzz";

// First token of each line up to "end" (after a '#' comment) and the token
// behind it, as the parser splits them.
std::vector<std::string> Directives(const std::string& text, std::vector<std::string>* args) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t stop = text.find('\n', pos);
    if (stop == std::string::npos) stop = text.size();
    std::string line = text.substr(pos, stop - pos);
    pos = stop + 1;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t a = line.find_first_not_of(" \t");
    if (a == std::string::npos) continue;
    const size_t b = line.find_first_of(" \t", a);
    if (line.compare(a, b == std::string::npos ? std::string::npos : b - a, "end") == 0) break;
    out.push_back(line.substr(a, b == std::string::npos ? std::string::npos : b - a));
    std::string rest;
    if (b != std::string::npos) {
      const size_t c = line.find_first_not_of(" \t", b);
      if (c != std::string::npos) rest = line.substr(c, line.find_first_of(" \t", c) - c);
    }
    args->push_back(rest);
  }
  return out;
}

void CheckStep(const Step& s) {
  switch (s.kind) {
    case Step::kFrame:
      KR9_CHECK(s.frame.f1 >= -1 && s.frame.f1 <= 0xFFFF);
      KR9_CHECK(s.frame.f2 >= -1 && s.frame.f2 <= 0xFFFF);
      KR9_CHECK(s.frame.buffer >= -1 && s.frame.buffer <= 3);
      KR9_CHECK(s.frame.inbuf >= -1 && s.frame.inbuf <= 3);
      KR9_CHECK(s.frame.field >= -1 && s.frame.field <= 1);
      KR9_CHECK(s.frame.parity >= -1 && s.frame.parity <= 1);
      KR9_CHECK(s.frame.cdp.size() <= 255);
      break;
    case Step::kEmptyFrames:
      KR9_CHECK(s.count >= 1);
      break;
    case Step::kBoard:
      KR9_CHECK(s.opened >= -1 && s.opened <= 1);
      KR9_CHECK(s.conversion >= -1 && s.conversion <= 15);
      KR9_CHECK(s.rate >= -1 && s.rate <= 255);
      KR9_CHECK(s.standard >= -1 && s.standard <= 255);
      break;
    case Step::kRegister:
      KR9_CHECK(s.reg < kr9sim::KR9Sim::kRegisterCount);
      break;
    case Step::kScript:  // only the card queues a script, never a parse
      KR9_CHECK(false);
      break;
  }
}

// A failed parse leaves the caller's steps alone and says where it failed.
void CheckFailure(const std::vector<Step>& steps, const std::string& error, const char* prefix) {
  KR9_CHECK(steps.size() == 1 && steps[0].kind == Step::kRegister && steps[0].reg == 511);
  KR9_CHECK(error.compare(0, std::char_traits<char>::length(prefix), prefix) == 0);
  size_t i = std::char_traits<char>::length(prefix);
  KR9_CHECK(i < error.size() && error[i] >= '1' && error[i] <= '9');
  while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i;
  KR9_CHECK(error.compare(i, 2, ": ") == 0);
}

std::vector<Step> Sentinel() {
  std::vector<Step> steps(1);
  steps[0].kind = Step::kRegister;
  steps[0].reg = 511;
  return steps;
}

void FuzzScript(const std::string& text) {
  std::vector<std::string> args;
  const std::vector<std::string> directives = Directives(text, &args);
  bool loads = false;
  for (size_t i = 0; i < directives.size(); ++i) {
    if (directives[i] != "scc" && directives[i] != "mcc") continue;
    if (!args[i].empty() && args[i][0] == '/') return;  // would read that file
    loads = true;
  }
  std::vector<Step> steps = Sentinel();
  std::string error;
  if (!kr9sim::KR9SimScript::Parse(text, kNoDir, 4, &steps, &error)) {
    CheckFailure(steps, error, "");
    return;
  }
  KR9_CHECK(!loads);  // no file can be opened, so a load always fails
  KR9_CHECK(steps.size() <= directives.size() + 1);
  for (size_t i = 1; i < steps.size(); ++i) {
    CheckStep(steps[i]);
    if (steps[i].kind == Step::kEmptyFrames) KR9_CHECK(steps[i].count <= 1000000000);
  }
}

void FuzzCaptionFile(const std::string& text, int rate) {
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  {
    std::vector<Step> steps = Sentinel();
    std::string error;
    if (!kr9sim::KR9SimScc::Parse(text, rate, &steps, &error)) {
      CheckFailure(steps, error, "line ");
    } else {
      // One step per caption word, one per gap between timecodes.
      KR9_CHECK(steps.size() <= text.size() / 4 + lines + 1);
      for (size_t i = 1; i < steps.size(); ++i) CheckStep(steps[i]);
    }
  }
  {
    std::vector<Step> steps = Sentinel();
    std::string error;
    if (!kr9sim::KR9SimMcc::Parse(text, rate, &steps, &error)) {
      CheckFailure(steps, error, "line ");
    } else {
      KR9_CHECK(steps.size() <= 2 * lines + 1);  // a frame and a gap per line
      for (size_t i = 1; i < steps.size(); ++i) CheckStep(steps[i]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxText) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzScript(text);
  // Rate indexes 0 and 9 lie outside the table and count as 29.97.
  FuzzCaptionFile(text, static_cast<int>(size % 10));
  return 0;
}
