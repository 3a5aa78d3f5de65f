#pragma once

struct Zelk;

// The operator's work on the messages of the Mailbox window. Each refusal is
// a warning; the editor is filled for one task and shown.
void ComposeMessage(Zelk& z);
void ReplyMessage(Zelk& z);
void ForwardMessage(Zelk& z);
void EditMessage(Zelk& z);
void DeleteMessage(Zelk& z);
void OpenMessage(Zelk& z);
