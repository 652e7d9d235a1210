// The developer switch: the shortcuts the team uses while testing (deny every item, move the daily
// date, fill the piggy bank). Players never get them; the app turns them on only for `--dev`.
#pragma once

namespace tf {

bool DeveloperInputs();
void SetDeveloperInputs(bool on);

}  // namespace tf
