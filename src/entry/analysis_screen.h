// The incident analysis screen KZS25005 of LOGPOST.
#pragma once

#include <span>
#include <string>

#include "entry/block_editor.h"
#include "entry/editing_screen.h"

namespace firelog::logpost {

class AnalysisScreen : public EditingScreen {
 public:
  AnalysisScreen(Machine& machine, ScreenSet& screens, FieldEditors& editors,
                 SelectedReport& report, IndexedFile& responses)
      : EditingScreen(machine, screens, editors, report, responses), block_editor_(editors) {}

  // The screen for the report in hand, until it is saved or left with F1.
  void incident_analysis();

 private:
  void paint_analysis();
  FieldStep analysis_step();
  FieldStep value_or_loss_field(int n);
  FieldStep text_line_field(int n);
  // The lines of text block b (an index of text_blocks()) in the working
  // form of the report.
  std::span<std::string> text_block_lines(int b);
  // Copies text block b into the block editor's array, carrying nothing in.
  void load_text_block(int b);

  // The line editor of the texts, with its block array.
  BlockLineEditor block_editor_;
};

}  // namespace firelog::logpost
