// The one file that includes <term.h>: its capability macros (lines,
// columns, bell ...) would clash with ordinary names elsewhere.
#include "console/terminal/terminfo.h"

#include <term.h>

#include <cstdlib>

namespace {

std::string WithoutPadding(std::string s) {
  for (std::size_t at; (at = s.find("$<")) != std::string::npos;) {
    std::size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

}  // namespace

std::string TerminfoString(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return WithoutPadding(s);
}

namespace {

// The usual forms (literal bytes, %i, %p1%d, %p2%d, %%) expanded here: the
// renderer expands a cursor move or two per cell it writes, and tiparm's
// interpreter costs far more. False for anything else.
bool ExpandPlainly(const std::string& cap, int p1, int p2, std::string& out) {
  bool increment = false;
  for (std::size_t k = 0; k < cap.size(); ++k) {
    char c = cap[k];
    if (c == '$' && k + 1 < cap.size() && cap[k + 1] == '<') return false;
    if (c != '%') {
      out += c;
      continue;
    }
    if (k + 1 >= cap.size()) return false;
    char op = cap[++k];
    if (op == '%') {
      out += '%';
    } else if (op == 'i') {
      increment = true;
    } else if (op == 'p' && k + 3 < cap.size() && (cap[k + 1] == '1' || cap[k + 1] == '2') &&
               cap[k + 2] == '%' && cap[k + 3] == 'd') {
      int v = cap[k + 1] == '1' ? p1 : p2;
      out += std::to_string(increment ? v + 1 : v);
      k += 3;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string Expand(const std::string& cap, int p1, int p2) {
  if (cap.empty()) return {};
  std::string plain;
  if (ExpandPlainly(cap, p1, p2, plain)) return plain;
  const char* s = tiparm(cap.c_str(), p1, p2);
  return s ? WithoutPadding(s) : std::string();
}

bool LoadTerminalCaps(const char* term, int fd, TerminalCaps& c) {
  int error = 0;
  // A description already loaded (a back end started before) is let go.
  if (cur_term) del_curterm(cur_term);
  cur_term = nullptr;
  if (setupterm(term, fd, &error) != 0) return false;
  auto str = [](const char* name) { return TerminfoString(name); };
  c.cup = str("cup");
  c.hpa = str("hpa");
  c.vpa = str("vpa");
  c.cuf = str("cuf");
  c.cub = str("cub");
  c.cuu = str("cuu");
  c.cud = str("cud");
  c.cuf1 = str("cuf1");
  c.cub1 = str("cub1");
  c.cuu1 = str("cuu1");
  c.cud1 = str("cud1");
  c.home = str("home");
  c.cr = str("cr");
  c.clear = str("clear");
  c.el = str("el");
  c.ech = str("ech");
  c.ich = str("ich");
  c.ich1 = str("ich1");
  c.dch = str("dch");
  c.dch1 = str("dch1");
  c.csr = str("csr");
  c.rep = str("rep");
  c.ind = str("ind");
  c.ri = str("ri");
  c.indn = str("indn");
  c.rin = str("rin");
  c.sgr0 = str("sgr0");
  c.bold = str("bold");
  c.blink = str("blink");
  c.smul = str("smul");
  c.rev = str("rev");
  c.setaf = str("setaf");
  c.setab = str("setab");
  c.smacs = str("smacs");
  c.rmacs = str("rmacs");
  c.acsc = str("acsc");
  c.civis = str("civis");
  c.cnorm = str("cnorm");
  c.cvvis = str("cvvis");
  c.cursorShape = str("Ss");
  c.smcup = str("smcup");
  c.rmcup = str("rmcup");
  c.bel = str("bel");
  c.bce = tigetflag("bce") > 0;
  c.am = tigetflag("am") > 0;
  c.xenl = tigetflag("xenl") > 0;
  c.metaKey = tigetflag("km") > 0;
  int colours = tigetnum("colors");
  c.colours = colours > 0 && !c.setaf.empty() && !c.setab.empty() ? colours : 0;
  c.direct = c.colours >= 0x1000000 || tigetflag("RGB") > 0;
  return !c.cup.empty();
}
