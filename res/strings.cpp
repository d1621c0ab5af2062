// The string table: the document string, command prompts with their tooltips (after the line
// feed), the application's name, the status bar's texts and the window commands' prompts.
#include "res/resource.h"
#include "res/resources.h"

namespace duvo::res {

void AddStrings(AfxResourceTable& table) {
  auto& s = table.strings;
  // Seven fields read by position: window title, document name, new-document type name, filter
  // name, filter extension, registry type identifier, registry type name.
  s[IDR_MAINFRAME] = "Telvo Duvo\n\nDuvo\n\n\nDuvo.Document\nDuvo.Document";
  s[IDP_OLE_INIT_FAILED] = "OLE の初期化に失敗しました。OLE ライブラリのバージョンが正しいことを確認してください。";

  s[ID_FILE_LOAD_FIRST] = "1つ目のAVIファイルを読み込む\n1番目のAVI";
  s[ID_FILE_LOAD_SECOND] = "2つ目のAVIファイルを読み込む\n2番目のAVI";
  s[ID_FILE_RECORD_AVI] = "ムービー形式AVIファイルに書き出し\nAVIに録画";
  s[ID_SETTINGS_PROPERTY] = "プロパティを設定する\nプロパティ設定";

  s[AFX_IDS_APP_TITLE] = "Duvo";
  s[AFX_IDS_IDLEMESSAGE] = "レディ";

  s[ID_FILE_NEW] = "新規にファイルを作成\n新規ファイル";
  s[ID_FILE_OPEN] = "既存のファイルを開く\n開く";
  s[ID_FILE_CLOSE] = "作業中のファイルを閉じる\n閉じる";
  s[ID_FILE_SAVE] = "作業中のファイルを上書きして保存\n保存";
  s[ID_FILE_SAVE_AS] = "作業中のファイルを新しい名前で保存\n名前をつけて保存";
  for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE16; ++id) s[id] = "指定のファイルを開く";
  s[ID_EDIT_CLEAR] = "選択範囲を消去\n消去";
  s[ID_EDIT_CLEAR_ALL] = "すべて消去\nすべて消去";
  s[ID_EDIT_COPY] = "選択範囲をコピーしてクリップボードに保存\n保存";
  s[ID_EDIT_CUT] = "選択範囲を切り取ってクリップボードに保存\n切り取り";
  s[ID_EDIT_FIND] = "指定した文字列の検索\n検索";
  s[ID_EDIT_PASTE] = "クリップボードの内容を貼り付け\n貼り付け";
  s[ID_EDIT_REPEAT] = "直前に行った動作を繰り返す\n繰り返し";
  s[ID_EDIT_REPLACE] = "指定した文字列を他の文字列で置換\n置換";
  s[ID_EDIT_SELECT_ALL] = "ファイル内のすべてを選択\nすべて選択";
  s[ID_EDIT_UNDO] = "直前に行った動作を元に戻す\n元に戻す";
  s[ID_EDIT_REDO] = "取り消した操作をやり直す\nやり直す";
  s[ID_WINDOW_SPLIT] = "作業中のウィンドウを分割\n分割";
  s[ID_APP_ABOUT] = "プログラム情報、バージョン、著作権を表示します。\nバージョン情報";
  // No line feed: the whole text, backslash and last word included, is the prompt.
  s[ID_APP_EXIT] = "アプリケーションを終了し、ファイルの保存を指示\\終了";
  s[ID_NEXT_PANE] = "次のウィンドウに切り替える\n次のペイン";
  s[ID_PREV_PANE] = "前のウィンドウに切り替える\n前のペイン";

  s[ID_INDICATOR_EXT] = "EXT";
  s[ID_INDICATOR_CAPS] = "CAP";
  s[ID_INDICATOR_NUM] = "NUM";
  s[ID_INDICATOR_SCRL] = "SCRL";
  s[ID_INDICATOR_OVR] = "上書き";
  s[ID_INDICATOR_REC] = "記録";

  s[ID_VIEW_TOOLBAR] = "ツール バーの 表示/非表示\nツール バーの表示切り替え";
  s[ID_VIEW_STATUS_BAR] = "ステータス バーの 表示/非表示\nステータス バーの表示切り替え";

  s[AFX_IDS_SCSIZE] = "ウィンドウのサイズを変更";
  s[AFX_IDS_SCMOVE] = "ウィンドウの位置を変更";
  s[AFX_IDS_SCMINIMIZE] = "ウィンドウを最小化する";
  s[AFX_IDS_SCMAXIMIZE] = "ウィンドウを最大化する";
  s[AFX_IDS_SCNEXTWINDOW] = "次のウィンドウに切り替える";
  s[AFX_IDS_SCPREVWINDOW] = "前のウィンドウに切り替える";
  s[AFX_IDS_SCCLOSE] = "作業中のウィンドウを閉じ、変更したファイルの保存を指示";
  s[AFX_IDS_SCRESTORE] = "ウィンドウを通常のサイズに戻す";
  s[AFX_IDS_SCTASKLIST] = "タスク一覧をアクティブにする";
}

}  // namespace duvo::res
