/*
 * Zips the pupils' page together with the manifest that describes it. MakeScormPackage checks the
 * arguments and loads the exercise, which BuildPupilsPage then finds in shared state.
 * BuildScormPackage makes the page before the manifest, because the package's identifier is
 * computed from the finished page. The manifest and the zip entry take the page's name from the
 * same constant, so the link between them holds.
 */
#include "platforms/scorm.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "platforms/sheethtml.h"
#include "platforms/zip.h"
#include "pupils/commandexercise.h"
#include "pupils/pagewriter.h"

namespace {

// The page inside the package: one fixed ASCII name, whatever the exercise's.
const char kLaunch[] = "index.html";

// The package's identifier: a hash of its page, so that the same exercise
// gives the same package byte for byte.
std::string IdentifierOf(const std::string& page) {
  // The 32-bit FNV-1a hash: xor a byte in, then multiply, wrapping modulo 2^32. An empty page
  // would give "LACUNIER-811c9dc5".
  uint32_t h = 2166136261u;
  // Without the cast, a byte from 0x80 up would be sign-extended where char is signed, and the
  // identifier would vary with the compiler.
  for (char c : page) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  char id[32];
  // Nine characters, eight zero-padded digits and the null make 18, within the 32. The leading
  // letter matters: an XML name cannot start with a digit.
  std::snprintf(id, sizeof id, "LACUNIER-%08x", static_cast<unsigned>(h));
  return id;
}

}  // namespace

std::string ScormManifest(std::string_view title, const std::string& identifier,
                          const std::string& launch) {
  // Converted first, then escaped, as the title lands in element text. `identifier` and `launch`
  // go into attributes as they are, so the caller must pass values that need no escaping.
  const std::string name = EscapedMarkup(Cp437ToUtf8(title));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<manifest identifier=\"" + identifier + "\" version=\"1.0\"\n"
         "          xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\"\n"
         "          xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\"\n"
         "          xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
         "          xsi:schemaLocation=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd"
         " http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd"
         " http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd\">\n"
         "  <metadata>\n"
         "    <schema>ADL SCORM</schema>\n"
         "    <schemaversion>1.2</schemaversion>\n"
         "  </metadata>\n"
         "  <organizations default=\"ORG-1\">\n"
         "    <organization identifier=\"ORG-1\">\n"
         "      <title>" + name + "</title>\n"
         "      <item identifier=\"ITEM-1\" identifierref=\"RES-1\" isvisible=\"true\">\n"
         "        <title>" + name + "</title>\n"
         "      </item>\n"
         "    </organization>\n"
         "  </organizations>\n"
         "  <resources>\n"
         "    <resource identifier=\"RES-1\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"" + launch + "\">\n"
         "      <file href=\"" + launch + "\"/>\n"
         "    </resource>\n"
         "  </resources>\n"
         "</manifest>\n";
}

std::string BuildScormPackage(std::string_view title) {
  std::string page = BuildPupilsPage(title);
  std::string manifest = ScormManifest(title, IdentifierOf(page), kLaunch);
  // The manifest must lie at the root of the zip under exactly this name, where SCORM platforms
  // look for it.
  return BuildZip({{"imsmanifest.xml", std::move(manifest)}, {kLaunch, std::move(page)}});
}

int MakeScormPackage(int count, const char* const* args) {
  if (count < 1 || count > 2) {
    std::fputs("Usage : lacunier --scorm EXERCICE [SORTIE]\n", stderr);
    return 1;
  }
  std::string folder;
  // The order matters: the gaps can be checked only once the exercise is loaded, and a failed load
  // stops there.
  if (!LoadCommandExercise(args[0], folder) || RefuseExerciseWithoutGap()) return 1;
  return WriteCommandOutput(count == 2 ? args[1] : nullptr, folder, ".zip",
                            BuildScormPackage(CommandExerciseName()));
}
