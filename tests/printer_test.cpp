// The printer LPT1: memory, file and spooler destinations.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/dos.h"
#include "support/fake_lp.h"
#include "support/host_folder.h"

namespace {

class Printer : public ::testing::Test {
 protected:
  // The folder "log" serves as a path that exists but can't be opened as a file for writing.
  void SetUp() override { folder_.MakeDirectory("log"); }
  void TearDown() override {
    unsetenv("LACUNIER_PRINTER");
    SetPrinterJobTitle("");
    SetPrinterDestination(PrinterKind::Memory);
  }

  // The stand-in lp first on PATH, ending with status.
  void InstallFakeLp(int status, bool readInput = true) {
    lp_.ExitWith(status);
    lp_.ReadsInput(readInput);
    lp_.OnPath();
  }
  int Jobs() const { return lp_.Jobs(); }

  HostFolder folder_;
  FakeLp lp_;
};

TEST_F(Printer, MemoryCapturesTheBytes) {
  std::string captured;
  SetPrinterMemory(&captured);
  EXPECT_EQ(PrinterOpen(), kDosOk);
  EXPECT_EQ(PrinterWrite("AB"), kDosOk);
  // PrinterWriteLine adds the CR LF and PrinterWrite adds nothing, so "AB" and this text share a
  // line. The byte 0x82 (é in code page 437) is captured untranslated.
  EXPECT_EQ(PrinterWriteLine("C\x82"), kDosOk);
  EXPECT_EQ(PrinterEndJob(), kDosOk);
  EXPECT_EQ(PrinterWriteLine(""), kDosOk);
  EXPECT_EQ(captured, "ABC\x82\r\n\r\n");
  // Another destination ends the capture.
  SetPrinterDestination(PrinterKind::Memory);
  EXPECT_EQ(PrinterWrite("D"), kDosOk);
  EXPECT_EQ(captured, "ABC\x82\r\n\r\n");
}

TEST_F(Printer, FileGetsEveryPrintoutAppendedByteForByte) {
  folder_.Write("out.prn", "before\n");
  SetPrinterDestination(PrinterKind::File, folder_.At("out.prn"));
  ASSERT_EQ(PrinterOpen(), kDosOk);
  std::string first = std::string("FABLE\r\n\r\n\x82t\x82 \x1a\x14\x0c\r\n", 17);
  std::string second = "___ __\r\n\r\n\r\n\r\n";
  // Cut after five bytes, to show that nothing is inserted between two writes of one printout.
  EXPECT_EQ(PrinterWrite(first.substr(0, 5)), kDosOk);
  EXPECT_EQ(PrinterWrite(first.substr(5)), kDosOk);
  EXPECT_EQ(PrinterEndJob(), kDosOk);
  EXPECT_EQ(folder_.Read("out.prn"), "before\n" + first);
  EXPECT_EQ(PrinterWrite(second), kDosOk);
  EXPECT_EQ(PrinterEndJob(), kDosOk);
  EXPECT_EQ(folder_.Read("out.prn"), "before\n" + first + second);
}

TEST_F(Printer, UnwritableFileIsAnError) {
  // Two ways to fail: a parent folder that does not exist, and a folder in place of the file.
  for (const std::string& path : {folder_.At("nowhere/out.prn"), folder_.At("log")}) {
    SetPrinterDestination(PrinterKind::File, path);
    EXPECT_NE(PrinterOpen(), kDosOk) << path;
    EXPECT_NE(PrinterWrite("x\r\n"), kDosOk) << path;
    // The result doesn't matter here; the call ends the failed printout before the next path is
    // tried.
    PrinterEndJob();
  }
}

TEST_F(Printer, SpoolerGetsOneUtf8JobPerPrintout) {
  InstallFakeLp(0);
  SetPrinterDestination(PrinterKind::Spooler);
  SetPrinterJobTitle(Cp437("Fable (élève)"));
  ASSERT_EQ(PrinterOpen(), kDosOk);
  EXPECT_EQ(PrinterWriteLine(Cp437("Élève à l'école")), kDosOk);
  EXPECT_EQ(PrinterWriteLine(""), kDosOk);
  // For lp, 0x14, 0x04 and 0x9C become ¶, ♦ and £, while the form feed 0x0C stays a control
  // character.
  EXPECT_EQ(PrinterWriteLine("\x0c\x14\x04 \x9c"), kDosOk);
  EXPECT_EQ(Jobs(), 0);  // nothing goes out before the printout ends
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(PrinterEndJob(), kDosOk);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // lp's messages stay off the screen
  ASSERT_EQ(Jobs(), 1);
  // One argument per line. The final "-" makes lp read the document from its standard input.
  EXPECT_EQ(lp_.Args(0), "-s\n-t\nFable (élève)\n-o\ndocument-format=text/plain\n-\n");
  EXPECT_EQ(lp_.Input(0), "Élève à l'école\n\n\f¶♦ £\n");

  SetPrinterJobTitle("");
  EXPECT_EQ(PrinterWriteLine("second"), kDosOk);
  EXPECT_EQ(PrinterEndJob(), kDosOk);
  ASSERT_EQ(Jobs(), 2);
  EXPECT_EQ(lp_.Args(1), "-s\n-t\nLACUNIER\n-o\ndocument-format=text/plain\n-\n");
  EXPECT_EQ(lp_.Input(1), "second\n");
  EXPECT_EQ(PrinterEndJob(), kDosOk);  // an empty printout is no job
  EXPECT_EQ(Jobs(), 2);
}

TEST_F(Printer, FailingSpoolerIsAnError) {
  InstallFakeLp(3);
  SetPrinterDestination(PrinterKind::Spooler);
  // Accepted although lp will fail: the text is only held until PrinterEndJob runs lp and learns
  // its exit status.
  EXPECT_EQ(PrinterWriteLine("x"), kDosOk);
  EXPECT_EQ(PrinterEndJob(), kDosWriteFault);
  EXPECT_EQ(Jobs(), 1);
}

TEST_F(Printer, SpoolerThatStopsReadingIsAnErrorNotACrash) {
  InstallFakeLp(1, false);
  SetPrinterDestination(PrinterKind::Spooler);
  // 4 MiB is far more than a pipe holds, so writing goes on after lp has exited. The broken pipe
  // must come back as an error, since SIGPIPE would by default end the process.
  EXPECT_EQ(PrinterWrite(std::string(4 << 20, 'x')), kDosOk);
  EXPECT_EQ(PrinterEndJob(), kDosWriteFault);
}

TEST_F(Printer, MissingSpoolerIsAnError) {
  lp_.Missing();
  SetPrinterDestination(PrinterKind::Spooler);
  EXPECT_NE(PrinterOpen(), kDosOk);
  EXPECT_NE(PrinterWriteLine("x"), kDosOk);
  EXPECT_EQ(PrinterEndJob(), kDosOk);  // nothing was taken, nothing to hand over
}

TEST_F(Printer, DestinationFromTheEnvironment) {
  InstallFakeLp(0);
  setenv("LACUNIER_PRINTER", folder_.At("env.prn").c_str(), 1);
  ConfigurePrinterFromEnvironment();
  EXPECT_EQ(PrinterWriteLine("to file"), kDosOk);
  EXPECT_EQ(PrinterEndJob(), kDosOk);
  EXPECT_EQ(folder_.Read("env.prn"), "to file\r\n");
  EXPECT_EQ(Jobs(), 0);

  // "lp", an empty value and, further down, no variable at all each choose the spooler, which
  // makes the three jobs counted at the end.
  for (const char* spooler : {"lp", ""}) {
    setenv("LACUNIER_PRINTER", spooler, 1);
    ConfigurePrinterFromEnvironment();
    EXPECT_EQ(PrinterWriteLine("to lp"), kDosOk);
    EXPECT_EQ(PrinterEndJob(), kDosOk);
  }
  unsetenv("LACUNIER_PRINTER");
  ConfigurePrinterFromEnvironment();
  EXPECT_EQ(PrinterWriteLine("to lp"), kDosOk);
  EXPECT_EQ(PrinterEndJob(), kDosOk);
  EXPECT_EQ(Jobs(), 3);
  EXPECT_EQ(folder_.Read("env.prn"), "to file\r\n");
}

}  // namespace
