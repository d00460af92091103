// Conversion without a dialog: the document of a view converted with the
// choices stored in "Output Options" and "Export Options" (the script
// command CONVERT).
#pragma once

#include <afxwin.h>
#include <convcore.h>

#include <string>
#include <vector>

class IPanConvertView;

// Converts the view's document; true when the converter wrote its output.
// False when nothing was converted or the converter failed; error then says
// why. The one-shot keys OUTPUTFILE, WIDTH and HEIGHT are used once.
// written, when given, receives each file written with the pages it holds.
struct CvtWrittenFile {
  std::string path;
  int firstPage = 1, lastPage = 1;
};
BOOL ConvertWithOutputOptions(IPanConvertView* view, std::string* error = nullptr,
                              std::vector<CvtWrittenFile>* written = nullptr);

// The 3D branch: the converter's result; false without an engine control,
// a module or an output file.
BOOL Convert3DWithOutputOptions(IPanConvertView* view, LPCSTR outputFile, LPCSTR module, int subFormat,
                                BOOL positiveTriangles, BOOL selectedOnly, double tolerance, CCvtCancel* cancel,
                                std::string* error = nullptr);

// The view's selected 3D nodes become the options' selected entities (the
// views' answer to a conversion of the selection only).
void SelectViewNodes(IPanConvertView* view, CCvtOptions3D* options);

// "n=v" pairs of the thickness scale ("2=6,3=3"): 32 factors of 1.0 with
// factor p set to v / p for each pair with 1 <= p <= 32 and v > 0.
std::vector<double> ParseThicknessPairs(const char* text);
