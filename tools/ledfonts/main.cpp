// ledfonts: generates the LED fonts, symbols and graphics of both message families from the recipe
// and the Debian font packages it names.
//
//   ledfonts --recipe tools/ledfonts/recipe.txt --out data/message
//   ledfonts --recipe ... --out /tmp/x --check data/message   (regenerate and compare)
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "FontSets.h"
#include "Output.h"
#include "Proofs.h"

using namespace ledfonts;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const RecipeFacesOnly facesOnly;  // before Qt first asks fontconfig for fonts
    if (!facesOnly.ok()) {
        std::fprintf(stderr, "ledfonts: cannot write a font configuration in the temporary folder\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"recipe", "the recipe file", "file"});
    cli.addOption({"out", "folder to write into", "folder"});
    cli.addOption({"check", "compare what was written with this folder, and the faces with its SOURCES.md", "folder"});
    cli.addOption({"explore", "render every font at scale 1 and write proof sheets only"});
    cli.process(app);
    if (!cli.isSet("recipe") || !cli.isSet("out")) {
        std::fprintf(stderr, "ledfonts: --recipe and --out are needed\n");
        return 2;
    }
    try {
        const Recipe recipe = readRecipe(cli.value("recipe"));
        QDir().mkpath(cli.value("out"));
        if (cli.isSet("check")) checkFaceSums(recipe, cli.value("check") + "/SOURCES.md");
        Faces faces(recipe);
        if (cli.isSet("explore")) return explore(recipe, faces, cli.value("out"));
        const Generated g = generate(recipe, faces);
        writeAll(recipe, g, cli.value("out"));
        if (cli.isSet("check")) return compareFolders(cli.value("out"), cli.value("check")) ? 0 : 1;
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ledfonts: %s\n", e.what());
        return 1;
    }
}
