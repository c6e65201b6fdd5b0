#pragma once

// What the trade tool bar's account commands open, over the main window.
namespace AccountCommands {
// "修改密码": a new password change window, shown centred and raised.
void openChangePassword();
// "申请出入金": refused for a simulated account with "模拟帐户不能出入金！";
// otherwise a new bank window, raised and shown centred.
void openBankWindow();
}
