// CImageLoaders: the lookup order through the pack file factory (by extension, by content, then
// with each loader's extensions appended), the loader list, and real files of each format.
#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/pack_file.h"
#include "files/pack_fixture.h"
#include "graphics/image_loaders.h"
#include "graphics/jpg.h"
#include "graphics/png.h"
#include "graphics/psd_loader.h"
#include "image_test_files.h"

namespace velmora::testing {
namespace {

// A loader that records every attempt as "loader:file" and succeeds only for the files listed.
class CRecordingLoader : public IImageLoader {
 public:
  CRecordingLoader(std::string name, std::vector<std::string> extensions,
                   std::vector<std::string>& log)
      : m_name(std::move(name)), m_extensions(std::move(extensions)), m_log(log) {}

  void getExtensions(std::vector<std::string>& list) const override { list = m_extensions; }
  bool load(ISurface*, CFile& file) override {
    m_log.push_back(m_name + ":" + file.name());
    return accepted.count(file.name()) == 0;
  }

  std::set<std::string> accepted;

 private:
  std::string m_name;
  std::vector<std::string> m_extensions;
  std::vector<std::string>& m_log;
};

class ImageLoadersTest : public PackFixture {
 protected:
  static std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

  static std::string greyPng() {
    PngPicture picture;
    picture.width = 2;
    picture.height = 1;
    picture.colourType = PNG_COLOR_TYPE_GRAY;
    picture.rows = {{7, 9}};
    return text(encodePng(picture));
  }
  static std::string colourJpeg() { return text(encodeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 120))); }
  static std::string opaquePsd() {
    PsdPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.imageSection = psdRawSection(std::vector<Bytes>(6, Bytes(3, 40)));
    return text(encodePsd(picture));
  }

  CImageLoaders standardLoaders() {
    CImageLoaders loaders(std::make_shared<CVelmoraPackFileFactory>());
    loaders.addStandardLoaders();
    return loaders;
  }
};

TEST_F(ImageLoadersTest, StandardLoadersAndTheirExtensions) {
  CImageLoaders loaders = standardLoaders();
  ASSERT_EQ(loaders.loaders().size(), 3u);
  EXPECT_NE(dynamic_cast<CPng*>(loaders.loaders()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<CJpg*>(loaders.loaders()[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<CPsdLoader*>(loaders.loaders()[2].get()), nullptr);
  std::vector<std::string> extensions{"stale"};
  loaders.getExtensions(extensions);
  EXPECT_EQ(extensions,
            (std::vector<std::string>{"png", "PNG", "jpg", "jpeg", "JPG", "JPEG", "psd", "PSD"}));
}

TEST_F(ImageLoadersTest, AddLoaderRefusesNullAndSkipsTheSameObject) {
  CImageLoaders loaders(std::make_shared<CVelmoraPackFileFactory>());
  EXPECT_TRUE(loaders.addLoader(nullptr));
  auto png = std::make_shared<CPng>();
  EXPECT_FALSE(loaders.addLoader(png));
  EXPECT_FALSE(loaders.addLoader(png));
  EXPECT_FALSE(loaders.addLoader(std::make_shared<CPng>()));
  EXPECT_EQ(loaders.loaders().size(), 2u);
}

TEST_F(ImageLoadersTest, LookupOrderWhenEverythingFails) {
  std::vector<std::string> log;
  auto first = std::make_shared<CRecordingLoader>("A", std::vector<std::string>{"a", "x"}, log);
  auto second = std::make_shared<CRecordingLoader>("B", std::vector<std::string>{"b", "x"}, log);
  CImageLoaders loaders(std::make_shared<CVelmoraPackFileFactory>());
  loaders.addLoader(first);
  loaders.addLoader(second);
  for (const char* name : {"pic.x", "pic.x.a", "pic.x.x", "pic.x.b"}) writeFile(name, "data");

  CSurface surface;
  EXPECT_TRUE(loaders.loadFile(&surface, "pic.x"));
  EXPECT_EQ(log,
            (std::vector<std::string>{// By extension: every loader claiming "x".
                                      "A:pic.x", "B:pic.x",
                                      // By content: every loader.
                                      "A:pic.x", "B:pic.x",
                                      // With each loader's extensions appended, only that loader.
                                      "A:pic.x.a", "A:pic.x.x", "B:pic.x.b", "B:pic.x.x"}));
}

TEST_F(ImageLoadersTest, LookupStopsAtTheFirstSuccess) {
  std::vector<std::string> log;
  auto first = std::make_shared<CRecordingLoader>("A", std::vector<std::string>{"a"}, log);
  auto second = std::make_shared<CRecordingLoader>("B", std::vector<std::string>{"b"}, log);
  CImageLoaders loaders(std::make_shared<CVelmoraPackFileFactory>());
  loaders.addLoader(first);
  loaders.addLoader(second);
  writeFile("pic.b", "data");
  writeFile("pic", "data");
  writeFile("pic.a", "data");
  second->accepted = {"pic.b"};
  CSurface surface;

  // An extension claimed by the second loader goes to it first.
  EXPECT_FALSE(loaders.loadFile(&surface, "pic.b"));
  EXPECT_EQ(log, (std::vector<std::string>{"B:pic.b"}));

  // A name without extension: the file itself by content, then pic.a, then pic.b.
  log.clear();
  EXPECT_FALSE(loaders.loadFile(&surface, "pic"));
  EXPECT_EQ(log, (std::vector<std::string>{"A:pic", "B:pic", "A:pic.a", "B:pic.b"}));

  // A missing name goes straight to the appended extensions.
  log.clear();
  EXPECT_TRUE(loaders.loadFile(&surface, "missing"));
  EXPECT_TRUE(log.empty());
}

TEST_F(ImageLoadersTest, RealFilesAreFoundByExtensionContentOrAppendedExtension) {
  writeFile("mixed.Png", greyPng());
  writeFile("wrong.jpg", greyPng());
  writeFile("both.png", greyPng());
  writeFile("both.jpg", colourJpeg());
  writeFile("photo.JPEG", colourJpeg());
  writeFile("layered.PSD", opaquePsd());
  writeFile("dotted.v2/plain", greyPng());
  struct Case {
    const char* name;
    std::int32_t format;
  } cases[] = {
      {"mixed.Png", Gray8},  // matches no extension list; found by its signature
      {"wrong.jpg", Gray8},  // the JPEG loader refuses it, the PNG loader takes it by content
      {"both", Gray8},       // PNG comes first in the list
      {"photo", Rgb32},      // tried as .png, .PNG, .jpg, .jpeg, .JPG, then .JPEG
      {"layered", Rgb32},
      {"dotted.v2/plain", Gray8},  // the dot is in a folder name, not an extension
  };
  CImageLoaders loaders = standardLoaders();
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    CSurface surface;
    ASSERT_FALSE(loaders.loadFile(&surface, item.name));
    EXPECT_EQ(surface.getFormat(), item.format);
  }
  CSurface surface;
  EXPECT_TRUE(loaders.loadFile(&surface, "absent"));
  writeFile("garbage.png", "not a picture at all");
  EXPECT_TRUE(loaders.loadFile(&surface, "garbage.png"));
}

TEST_F(ImageLoadersTest, PicturesLoadFromThePackArchive) {
  writeArchive("root.pfs", ArchiveFormat::Pf2,
               {{"image\\bg.png", greyPng()}, {"image\\face.jpg", colourJpeg()}});
  CImageLoaders loaders = standardLoaders();
  CSurface surface;
  ASSERT_FALSE(loaders.loadFile(&surface, "image/bg.png"));
  EXPECT_EQ(surface.getFormat(), Gray8);
  EXPECT_EQ(pixelBytes(surface, 1, 0), Bytes{9});
  ASSERT_FALSE(loaders.loadFile(&surface, "image/face"));
  EXPECT_EQ(surface.getFormat(), Rgb32);
}

TEST(ImageFileExtensionTest, TextAfterTheLastDotOfTheName) {
  EXPECT_EQ(imageFileExtension("bg.png"), "png");
  EXPECT_EQ(imageFileExtension("a.b.JPG"), "JPG");
  EXPECT_EQ(imageFileExtension("noext"), "");
  EXPECT_EQ(imageFileExtension("trailing."), "");
  EXPECT_EQ(imageFileExtension("dir.d\\file"), "");
  EXPECT_EQ(imageFileExtension("dir.d/file.psd"), "psd");
}

}  // namespace
}  // namespace velmora::testing
