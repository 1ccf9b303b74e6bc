<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Accessibility</name>
    <message>
        <source>静止</source>
        <translation>Save still</translation>
    </message>
    <message>
        <source>表示中のコマを静止画で保存 (s)</source>
        <translation>Save the frame on screen as a still (s)</translation>
    </message>
    <message>
        <source>頭</source>
        <translation>Go to start</translation>
    </message>
    <message>
        <source>最初のコマへ</source>
        <translation>Go to the first frame</translation>
    </message>
    <message>
        <source>コマ戻</source>
        <translation>Step back</translation>
    </message>
    <message>
        <source>1コマ戻す (,)</source>
        <translation>Step back one frame (,)</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>停止して最初に戻る</source>
        <translation>Stop and go back to the start</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>再生 (Space)</source>
        <translation>Play (Space)</translation>
    </message>
    <message>
        <source>一時停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>一時停止 (Space)</source>
        <translation>Pause (Space)</translation>
    </message>
    <message>
        <source>コマ送</source>
        <translation>Step forward</translation>
    </message>
    <message>
        <source>1コマ送る (.)</source>
        <translation>Step forward one frame (.)</translation>
    </message>
    <message>
        <source>早送</source>
        <translation>Fast forward</translation>
    </message>
    <message>
        <source>早送り</source>
        <translation>Fast forward</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>セキュリティコードを適用 (Enter)</source>
        <translation>Apply the security code (Enter)</translation>
    </message>
    <message>
        <source>再生位置</source>
        <translation>Playback position</translation>
    </message>
    <message>
        <source>再生時間 00時間00分00.000秒</source>
        <translation>Time 00:00:00.000</translation>
    </message>
    <message>
        <source>再生履歴</source>
        <translation>Playback history</translation>
    </message>
    <message>
        <source>再生した録画の一覧</source>
        <translation>The recordings played</translation>
    </message>
    <message>
        <source>セキュリティコード</source>
        <translation>Security code</translation>
    </message>
    <message>
        <source>8桁までの数字、Enterで適用</source>
        <translation>Up to 8 digits; Enter applies them</translation>
    </message>
</context>
<context>
    <name>DialogControls</name>
    <message>
        <source>静止</source>
        <translation>Save still</translation>
    </message>
    <message>
        <source>頭</source>
        <translation>Go to start</translation>
    </message>
    <message>
        <source>コマ戻</source>
        <translation>Step back</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>一時停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>コマ送</source>
        <translation>Step forward</translation>
    </message>
    <message>
        <source>早送</source>
        <translation>Fast forward</translation>
    </message>
    <message>
        <source>再生履歴</source>
        <translation>Playback history</translation>
    </message>
    <message>
        <source>再生時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>総録画時間</source>
        <translation>Total time</translation>
    </message>
    <message>
        <source>セキュリティコード</source>
        <translation>Security code</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>DialogMenus</name>
    <message>
        <source>Enter と Esc で終了する(&amp;Q)</source>
        <translation>&amp;Quit with Enter and Esc</translation>
    </message>
    <message>
        <source>ファイルを追加(&amp;I)</source>
        <translation>&amp;Add file</translation>
    </message>
    <message>
        <source>ファイルを削除(&amp;D)</source>
        <translation>&amp;Delete file</translation>
    </message>
    <message>
        <source>一覧から削除(&amp;C)</source>
        <translation>&amp;Remove from list</translation>
    </message>
    <message>
        <source>一覧からすべて削除(&amp;A)</source>
        <translation>Remove a&amp;ll from list</translation>
    </message>
    <message>
        <source>表示サイズ変更(&amp;S)</source>
        <translation>Window &amp;size</translation>
    </message>
    <message>
        <source>Lサイズ</source>
        <translation>Large (L)</translation>
    </message>
    <message>
        <source>Mサイズ</source>
        <translation>Medium (M)</translation>
    </message>
    <message>
        <source>MSDファイルを関連付ける(&amp;R)</source>
        <translation>Associate &amp;MSD files</translation>
    </message>
    <message>
        <source>フル画面表示(&amp;F)</source>
        <translation>&amp;Full screen</translation>
    </message>
    <message>
        <source>情報表示(&amp;V)</source>
        <translation>Show &amp;info</translation>
    </message>
    <message>
        <source>移動...(&amp;G)</source>
        <translation>&amp;Go to...</translation>
    </message>
    <message>
        <source>拡大表示をなめらかにする(&amp;Z)</source>
        <translation>Smooth &amp;zoom</translation>
    </message>
    <message>
        <source>キャンセル(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>再生(&amp;P)</source>
        <translation>&amp;Play</translation>
    </message>
    <message>
        <source>停止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>一時停止(&amp;O)</source>
        <translation>Pa&amp;use</translation>
    </message>
    <message>
        <source>早送り(&amp;F)</source>
        <translation>&amp;Fast forward</translation>
    </message>
    <message>
        <source>コマ戻し(&amp;R)</source>
        <translation>Step &amp;back</translation>
    </message>
    <message>
        <source>コマ送り(&amp;N)</source>
        <translation>Step for&amp;ward</translation>
    </message>
    <message>
        <source>頭だし(&amp;T)</source>
        <translation>Go to s&amp;tart</translation>
    </message>
    <message>
        <source>元のサイズ(&amp;D)</source>
        <translation>&amp;Restore size</translation>
    </message>
    <message>
        <source>比較...(&amp;O)</source>
        <translation>C&amp;ompare...</translation>
    </message>
    <message>
        <source>ブックマーク一覧(&amp;B)</source>
        <translation>&amp;Bookmarks</translation>
    </message>
    <message>
        <source>ブックマークの書き出し...(&amp;K)</source>
        <translation>Export boo&amp;kmarks...</translation>
    </message>
    <message>
        <source>書き出し(In → Out)...(&amp;E)</source>
        <translation>&amp;Export In → Out...</translation>
    </message>
    <message>
        <source>ファイルを検証...(&amp;Y)</source>
        <translation>&amp;Verify file...</translation>
    </message>
    <message>
        <source>動きのしきい値...(&amp;T)</source>
        <translation>Activity &amp;threshold...</translation>
    </message>
    <message>
        <source>ブックマークの読み込み...(&amp;P)</source>
        <translation>Im&amp;port bookmarks...</translation>
    </message>
    <message>
        <source>記録機の時計を補正...(&amp;L)</source>
        <translation>Correct t&amp;he recorder's clock...</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>ファイルを削除しますか?</source>
        <translation>Delete the file?</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>一度にドロップできるファイルは1つです。</source>
        <translation>Drop one file at a time.</translation>
    </message>
    <message>
        <source>MSDファイルではありません。</source>
        <translation>This is not an MSD file.</translation>
    </message>
    <message>
        <source>msdファイルを開く</source>
        <translation>Open MSD file</translation>
    </message>
    <message>
        <source>MSD files(*.msd)</source>
        <translation>MSD files (*.msd)</translation>
    </message>
    <message>
        <source>All Files(*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>MSDファイルを選択してください。</source>
        <translation>Please choose an MSD file.</translation>
    </message>
    <message>
        <source>このファイルは存在しません。
一覧から削除しますか?</source>
        <translation>This file does not exist.
Remove it from the list?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>KeyTable</name>
    <message>
        <source>再生 / 一時停止</source>
        <translation>Play / pause</translation>
    </message>
    <message>
        <source>コマ送り / コマ戻し (押し続けると連続)</source>
        <translation>Step forward / back (hold to repeat)</translation>
    </message>
    <message>
        <source>10コマ送り / 10コマ戻し</source>
        <translation>10 frames forward / back</translation>
    </message>
    <message>
        <source>5秒先 / 5秒前</source>
        <translation>5 seconds forward / back</translation>
    </message>
    <message>
        <source>60秒先 / 60秒前</source>
        <translation>60 seconds forward / back</translation>
    </message>
    <message>
        <source>最初のコマ / 最後のコマ</source>
        <translation>First frame / last frame</translation>
    </message>
    <message>
        <source>遅く / 速く (×⅛ ～ ×16)</source>
        <translation>Slower / faster (×⅛ to ×16)</translation>
    </message>
    <message>
        <source>少し遅く / 少し速く (×1.25, ×1.5, ×2 …)</source>
        <translation>A little slower / faster (×1.25, ×1.5, ×2 …)</translation>
    </message>
    <message>
        <source>速さを×1に戻す</source>
        <translation>Back to normal speed (×1)</translation>
    </message>
    <message>
        <source>フル画面表示 / 元のサイズ (Escでも戻る)</source>
        <translation>Full screen / restore size (Esc restores too)</translation>
    </message>
    <message>
        <source>セキュリティコード欄で: 適用 / ほかでは終了 (設定による)</source>
        <translation>In the security code box: apply / elsewhere: quit (if set)</translation>
    </message>
    <message>
        <source>キー一覧を閉じる / フル画面を終える / 終了 (設定による)</source>
        <translation>Close this list / leave full screen / quit (if set)</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>録画を開く</source>
        <translation>Open a recording</translation>
    </message>
    <message>
        <source>静止画を保存</source>
        <translation>Save still</translation>
    </message>
    <message>
        <source>情報表示 オン / オフ</source>
        <translation>Info on / off</translation>
    </message>
    <message>
        <source>次 / 前の動きのある区間へ</source>
        <translation>Next / previous stretch of activity</translation>
    </message>
    <message>
        <source>移動...</source>
        <translation>Go to...</translation>
    </message>
    <message>
        <source>拡大 / 縮小 (中央で、×1 ～ ×16)</source>
        <translation>Zoom in / out (at the centre, ×1 to ×16)</translation>
    </message>
    <message>
        <source>全体を表示</source>
        <translation>Show the whole picture</translation>
    </message>
    <message>
        <source>コントラスト - / +</source>
        <translation>Contrast - / +</translation>
    </message>
    <message>
        <source>明るさ - / +</source>
        <translation>Brightness - / +</translation>
    </message>
    <message>
        <source>ガンマ - / +</source>
        <translation>Gamma - / +</translation>
    </message>
    <message>
        <source>表示の調整を元に戻す</source>
        <translation>Reset the display adjustments</translation>
    </message>
    <message>
        <source>開始点 / 終了点 (同じコマでもう一度押すと解除)</source>
        <translation>Mark In / Out (again on the same frame: clear)</translation>
    </message>
    <message>
        <source>開始点～終了点をくり返し再生 オン / オフ</source>
        <translation>Loop In to Out on / off</translation>
    </message>
    <message>
        <source>ブックマークを追加</source>
        <translation>Add bookmark</translation>
    </message>
    <message>
        <source>前 / 次のブックマーク</source>
        <translation>Previous / next bookmark</translation>
    </message>
    <message>
        <source>ブックマーク一覧</source>
        <translation>Bookmarks</translation>
    </message>
    <message>
        <source>このキー一覧</source>
        <translation>This list of keys</translation>
    </message>
    <message>
        <source>ホイール</source>
        <translation>Wheel</translation>
    </message>
    <message>
        <source>1コマ送り / 戻し (再生中以外)</source>
        <translation>Step forward / back (when not playing)</translation>
    </message>
    <message>
        <source>Ctrl + ホイール</source>
        <translation>Ctrl + wheel</translation>
    </message>
    <message>
        <source>マウスの位置で拡大 / 縮小</source>
        <translation>Zoom in / out at the mouse pointer</translation>
    </message>
    <message>
        <source>ドラッグ</source>
        <translation>Drag</translation>
    </message>
    <message>
        <source>拡大中: 見る部分を動かす</source>
        <translation>When zoomed: move the view</translation>
    </message>
    <message>
        <source>Alt + ホイール</source>
        <translation>Alt + wheel</translation>
    </message>
    <message>
        <source>動きの帯の上で: しきい値 + / -</source>
        <translation>Over the activity strip: threshold + / -</translation>
    </message>
</context>
<context>
    <name>MainDialogZoom</name>
    <message>
        <source>拡大 ×%1</source>
        <translation>zoom ×%1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>移動先を入力してください。</source>
        <translation>Enter where to go.</translation>
    </message>
    <message>
        <source>読めない形式です (上の例を参照)。</source>
        <translation>Unreadable (see the examples above).</translation>
    </message>
    <message>
        <source>範囲外の値です。</source>
        <translation>Value out of range.</translation>
    </message>
    <message>
        <source>存在しない日付です。</source>
        <translation>No such date.</translation>
    </message>
    <message>
        <source>コマ番号は #1 から数えます。</source>
        <translation>Frames are numbered from #1.</translation>
    </message>
    <message>
        <source>そのコマはありません (全 %1 コマ)。</source>
        <translation>No such frame (%1 frames in all).</translation>
    </message>
    <message>
        <source>総録画時間を超えています。</source>
        <translation>Past the total time.</translation>
    </message>
    <message>
        <source>その撮影時刻に達するコマはありません。</source>
        <translation>No frame reaches that capture time.</translation>
    </message>
    <message>
        <source>コマのある録画が開かれていません。</source>
        <translation>No recording with frames is open.</translation>
    </message>
    <message>
        <source>メモ (なくてもかまいません):</source>
        <translation>Note (may be left empty):</translation>
    </message>
    <message>
        <source>ブックマークを追加</source>
        <translation>Add bookmark</translation>
    </message>
</context>
<context>
    <name>StillExport</name>
    <message>
        <source>静止画保存成功 
</source>
        <translation>Still saved:
</translation>
    </message>
    <message>
        <source>静止画保存</source>
        <translation>Save still</translation>
    </message>
</context>
<context>
    <name>TimeDisplay</name>
    <message>
        <source>%1時間%2分%3.%4秒</source>
        <translation>%1:%2:%3.%4</translation>
    </message>
</context>
<context>
    <name>qv::ActivitySettingsBox</name>
    <message>
        <source>動きのしきい値</source>
        <translation>Activity threshold</translation>
    </message>
    <message>
        <source>しきい値(&amp;T):</source>
        <translation>&amp;Threshold:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>qv::BookmarkPanel</name>
    <message>
        <source>ブックマーク一覧</source>
        <translation>Bookmarks</translation>
    </message>
    <message>
        <source>コマ</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>再生時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>撮影時刻</source>
        <translation>Captured</translation>
    </message>
    <message>
        <source>メモ</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>移動</source>
        <translation>Go to</translation>
    </message>
    <message>
        <source>名前の変更</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>qv::ClockOffsetDialog</name>
    <message>
        <source>記録機の時計を補正</source>
        <translation>Correct the recorder's clock</translation>
    </message>
    <message>
        <source>記録機の時刻:</source>
        <translation>Recorder's clock:</translation>
    </message>
    <message>
        <source>%1 (録画時間 %2)</source>
        <translation>%1 (recorded time %2)</translation>
    </message>
    <message>
        <source>このコマの正しい日時(2007-05-01 14:05:00、14:05:00)か、符号つきのずれの秒数(+110、-3600.5)</source>
        <translation>The true date and time at this picture (2007-05-01 14:05:00, 14:05:00), or the offset in seconds with its sign (+110, -3600.5)</translation>
    </message>
    <message>
        <source>正しい時刻(&amp;T):</source>
        <translation>&amp;True time:</translation>
    </message>
    <message>
        <source>例: 携帯電話(ネットワーク時刻)</source>
        <translation>e.g. phone, network time</translation>
    </message>
    <message>
        <source>基準(&amp;R):</source>
        <translation>&amp;Reference:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>時刻を読めません。「2007-05-01 14:05:00」「14:05:00」か、符号つきの秒数「+110」「-3600.5」で入力してください。</source>
        <translation>Cannot read the time. Type it as "2007-05-01 14:05:00" or "14:05:00", or as seconds with their sign, "+110" or "-3600.5".</translation>
    </message>
    <message>
        <source>このコマの記録機の時刻が正しくないため、時刻からは補正できません。符号つきの秒数で入力してください。</source>
        <translation>The recorder's time of this picture is not a possible date, so a time cannot be corrected against it. Type the offset in seconds with its sign.</translation>
    </message>
    <message>
        <source>記録機の時刻と百年以上離れています。</source>
        <translation>More than a century away from the recorder's clock.</translation>
    </message>
</context>
<context>
    <name>qv::ComparePane</name>
    <message>
        <source>オフセット</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>暗証番号</source>
        <translation>Security code</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>qv::CompareSoundBar</name>
    <message>
        <source>音声...</source>
        <translation>Sound...</translation>
    </message>
    <message>
        <source>音声の録画を選ぶ（今の音声と差し替え）</source>
        <translation>Choose a sound recording (it replaces the one there)</translation>
    </message>
    <message>
        <source>音声を外す</source>
        <translation>Remove sound</translation>
    </message>
    <message>
        <source>音声 %1</source>
        <translation>Sound %1</translation>
    </message>
    <message>
        <source>音声なし</source>
        <translation>No sound</translation>
    </message>
    <message>
        <source>「音声...」で音声の録画を加えられます</source>
        <translation>Add a sound recording with &quot;Sound...&quot;</translation>
    </message>
    <message>
        <source>撮影時刻 %1   録画時刻 %2</source>
        <translation>Captured %1   recorded %2</translation>
    </message>
    <message>
        <source>この時刻には音声がありません</source>
        <translation>No sound at this instant</translation>
    </message>
    <message>
        <source>オフセット %1%2 ms   %3</source>
        <translation>Offset %1%2 ms   %3</translation>
    </message>
    <message>
        <source>等速で再生中</source>
        <translation>playing at 1x</translation>
    </message>
    <message>
        <source>等速の再生中だけ鳴ります</source>
        <translation>heard only while playing at 1x</translation>
    </message>
</context>
<context>
    <name>qv::CompareWindow</name>
    <message>
        <source>書き出しの途中です。中止して閉じますか?</source>
        <translation>An export is still running. Stop it and close?</translation>
    </message>
    <message>
        <source>比較</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>コマ戻し</source>
        <translation>Step back</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>コマ送り</source>
        <translation>Step forward</translation>
    </message>
    <message>
        <source>移動先（時刻・#番号・撮影時刻）</source>
        <translation>Go to (time, #number or capture time)</translation>
    </message>
    <message>
        <source>移動先</source>
        <translation>Where to go</translation>
    </message>
    <message>
        <source>移動</source>
        <translation>Go to</translation>
    </message>
    <message>
        <source>静止画保存</source>
        <translation>Save still</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>PNG画像 (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>保存しました: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>保存できません: %1</source>
        <translation>Cannot save: %1</translation>
    </message>
    <message>
        <source>コマ %1 / %2   録画時刻 %3</source>
        <translation>Frame %1 / %2   recorded %3</translation>
    </message>
    <message>
        <source>撮影時刻 %1</source>
        <translation>Capture time %1</translation>
    </message>
    <message>
        <source>なし（録画時刻から推定）</source>
        <translation>none (estimated from the recorded time)</translation>
    </message>
    <message>
        <source>この時刻にはまだ画像がありません</source>
        <translation>No picture yet at this instant</translation>
    </message>
    <message>
        <source>この時刻にはもう画像がありません</source>
        <translation>No picture any more at this instant</translation>
    </message>
    <message>
        <source>撮影時刻のある画像がありません</source>
        <translation>No picture has a capture time</translation>
    </message>
    <message>
        <source>オフセット %1</source>
        <translation>Offset %1</translation>
    </message>
    <message>
        <source>録画中に時計が合わせ直されています（撮影時刻を優先）</source>
        <translation>The clock was set during the recording (capture time trusted)</translation>
    </message>
    <message>
        <source>移動できません: %1</source>
        <translation>Cannot go to: %1</translation>
    </message>
    <message>
        <source>オフセットを読めません: %1</source>
        <translation>Cannot read the offsets: %1</translation>
    </message>
    <message>
        <source>オフセットを保存できません: %1</source>
        <translation>Cannot keep the offsets: %1</translation>
    </message>
    <message>
        <source>書き出し</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>書き出す名前（拡張子なし）</source>
        <translation>Name to export to (no extension)</translation>
    </message>
    <message>
        <source>書き出しました: %1</source>
        <translation>Exported: %1</translation>
    </message>
    <message>
        <source>%v / %m コマ</source>
        <translation>%v / %m pictures</translation>
    </message>
    <message>
        <source>書き出しの進み具合</source>
        <translation>Export progress</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>書き出し中...</source>
        <translation>Exporting...</translation>
    </message>
    <message>
        <source>中止しています...</source>
        <translation>Cancelling...</translation>
    </message>
    <message>
        <source>レポートのために検証中...</source>
        <translation>Verifying for the report...</translation>
    </message>
    <message>
        <source>書き出しを中止しました。ファイルは残っていません。</source>
        <translation>Export cancelled. No files were left behind.</translation>
    </message>
    <message>
        <source>書き出せません（ファイルは残っていません）: %1</source>
        <translation>Cannot export (no files were left behind): %1</translation>
    </message>
    <message>
        <source>音声を外しました</source>
        <translation>Sound removed</translation>
    </message>
    <message>
        <source>音声の録画を選んでください</source>
        <translation>Choose a sound recording</translation>
    </message>
    <message>
        <source>MSDファイル (*.msd);;すべてのファイル (*)</source>
        <translation>MSD files (*.msd);;All files (*)</translation>
    </message>
    <message>
        <source>音声にできません: %1: %2</source>
        <translation>Cannot use as sound: %1: %2</translation>
    </message>
    <message>
        <source>音声を差し替えました: %1</source>
        <translation>Sound replaced: %1</translation>
    </message>
    <message>
        <source>音声を加えました: %1</source>
        <translation>Sound added: %1</translation>
    </message>
    <message>
        <source>サイドカーの「%1」が壊れているため、保存されたオフセットは使いません (次の変更で「%1.bad」として残します)。</source>
        <translation>The sidecar&apos;s &quot;%1&quot; is damaged: the kept offsets are not used (the next change keeps it as &quot;%1.bad&quot;).</translation>
    </message>
    <message>
        <source>開始点～終了点を書き出し中...</source>
        <translation>Exporting In to Out...</translation>
    </message>
    <message>
        <source>開始点 %1</source>
        <translation>In %1</translation>
    </message>
    <message>
        <source>開始点を解除しました</source>
        <translation>In cleared</translation>
    </message>
    <message>
        <source>終了点 %1</source>
        <translation>Out %1</translation>
    </message>
    <message>
        <source>終了点を解除しました</source>
        <translation>Out cleared</translation>
    </message>
</context>
<context>
    <name>qv::ExportDialog</name>
    <message>
        <source>書き出し(In → Out)</source>
        <translation>Export In → Out</translation>
    </message>
    <message>
        <source>範囲:</source>
        <translation>Range:</translation>
    </message>
    <message>
        <source>Y4M 動画(+タイムスタンプ)</source>
        <translation>Y4M video (+ timestamps)</translation>
    </message>
    <message>
        <source>静止画 PNG</source>
        <translation>PNG stills</translation>
    </message>
    <message>
        <source>静止画 JPEG</source>
        <translation>JPEG stills</translation>
    </message>
    <message>
        <source>静止画 PPM</source>
        <translation>PPM stills</translation>
    </message>
    <message>
        <source>WAV 音声</source>
        <translation>WAV sound</translation>
    </message>
    <message>
        <source>形式(&amp;K):</source>
        <translation>&amp;Format:</translation>
    </message>
    <message>
        <source>参照...(&amp;B)</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>書き出し先(&amp;O):</source>
        <translation>&amp;Output:</translation>
    </message>
    <message>
        <source>ハッシュ(NAME.sha256 と NAME.report.txt、常に書き出す)(&amp;H)</source>
        <translation>&amp;Hashes (NAME.sha256 and NAME.report.txt, always written)</translation>
    </message>
    <message>
        <source>書き出し開始(&amp;S)</source>
        <translation>&amp;Start export</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>書き出し先</source>
        <translation>Export to</translation>
    </message>
    <message>
        <source>書き出し中...</source>
        <translation>Exporting...</translation>
    </message>
    <message>
        <source>レポートのために検証中...</source>
        <translation>Verifying for the report...</translation>
    </message>
    <message>
        <source>書き出し</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>書き出し完了</source>
        <translation>Export complete</translation>
    </message>
    <message>
        <source>書き出しを中止しました。ファイルは残っていません。</source>
        <translation>Export cancelled. No files were left behind.</translation>
    </message>
    <message>
        <source>書き出しに失敗しました。ファイルは残っていません。</source>
        <translation>Export failed. No files were left behind.</translation>
    </message>
    <message>
        <source>中止しています...</source>
        <translation>Cancelling...</translation>
    </message>
    <message>
        <source>表示できないコマがあるため、何も書き出していません:
%1

表示できないコマもそのまま書き出しますか?</source>
        <translation>Nothing was written: some pictures cannot be shown:
%1

Export them anyway, as they are?</translation>
    </message>
</context>
<context>
    <name>qv::GoToBox</name>
    <message>
        <source>移動</source>
        <translation>Go to</translation>
    </message>
    <message>
        <source>移動先を入力してください。</source>
        <translation>Enter where to go.</translation>
    </message>
    <message>
        <source>移動先</source>
        <translation>Where to go</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>録画時間 1:02:03 / 01:02:03.377 / 62:03 / 30 / 12.5 / 3723377ms&#x3000;コマ #812&#x3000;撮影時刻 2007-05-01 14:32:05 / @14:32:05 (@ はその日の時計)</source>
        <translation>Recorded time 1:02:03 / 01:02:03.377 / 62:03 / 30 / 12.5 / 3723377ms, picture #812, capture time 2007-05-01 14:32:05 / @14:32:05 (@: the clock on the recording&apos;s day)</translation>
    </message>
</context>
<context>
    <name>qv::HoverPreview</name>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>録画時間 %1</source>
        <translation>Recorded time %1</translation>
    </message>
    <message>
        <source>撮影時刻 %1</source>
        <translation>Capture time %1</translation>
    </message>
    <message>
        <source>コマ %1 / %2</source>
        <translation>Frame %1 / %2</translation>
    </message>
    <message>
        <source>暗証番号が違うため表示できません</source>
        <translation>Not shown: the security code does not open it</translation>
    </message>
    <message>
        <source>この位置に映像はありません</source>
        <translation>No picture here</translation>
    </message>
</context>
<context>
    <name>qv::MainDialog</name>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>書き出しまたは検証の途中です。中止して終了しますか?</source>
        <translation>An export or a verify is still running. Stop it and quit?</translation>
    </message>
    <message>
        <source>何かキーを押すと閉じます。</source>
        <translation>Press any key to close.</translation>
    </message>
    <message>
        <source>  (撮影時刻が逆行する録画: 最初に達したコマ)</source>
        <translation>  (the capture clock runs backwards: the first frame that reaches it)</translation>
    </message>
    <message>
        <source>録画時間 %1</source>
        <translation>Recorded time %1</translation>
    </message>
    <message>
        <source>撮影時刻 %1</source>
        <translation>Capture time %1</translation>
    </message>
    <message>
        <source>再生時間 %1</source>
        <translation>Time %1</translation>
    </message>
    <message>
        <source>、コマ %1 / %2</source>
        <translation>, frame %1 / %2</translation>
    </message>
    <message>
        <source>MSDファイル (*.msd);;すべてのファイル (*)</source>
        <translation>MSD files (*.msd);;All files (*)</translation>
    </message>
    <message>
        <source>比較</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>比較できません: %1</source>
        <translation>Cannot compare: %1</translation>
    </message>
    <message>
        <source>動き: しきい値を超える区間 %1 か所</source>
        <translation>activity: %1 stretches above the threshold</translation>
    </message>
    <message>
        <source> (計算中)</source>
        <translation> (working it out)</translation>
    </message>
    <message>
        <source> (推定)</source>
        <translation> (estimate)</translation>
    </message>
    <message>
        <source>動きの帯</source>
        <translation>Activity strip</translation>
    </message>
    <message>
        <source>n / Shift+n: 次 / 前の区間、Alt + ホイール: しきい値 %1%</source>
        <translation>n / Shift+n: next / previous stretch, Alt + wheel: threshold %1%</translation>
    </message>
    <message>
        <source>動きのある区間はありません</source>
        <translation>No stretch of activity</translation>
    </message>
    <message>
        <source>この先に動きのある区間はありません</source>
        <translation>No stretch of activity after this</translation>
    </message>
    <message>
        <source>この前に動きのある区間はありません</source>
        <translation>No stretch of activity before this</translation>
    </message>
    <message>
        <source>動きのある区間 %1 / %2</source>
        <translation>Stretch of activity %1 / %2</translation>
    </message>
    <message>
        <source>しきい値 %1% (区間 %2 か所)</source>
        <translation>Threshold %1% (%2 stretches)</translation>
    </message>
    <message>
        <source>動きのある区間(&amp;W)</source>
        <translation>Stretches of activit&amp;y</translation>
    </message>
    <message>
        <source>%1 – %2  (撮影 %3 – %4)  ピーク %5%</source>
        <translation>%1 – %2  (captured %3 – %4)  peak %5%</translation>
    </message>
    <message>
        <source>(なし)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>(推定: 計算が終わると正確になります)</source>
        <translation>(estimate: exact once worked out)</translation>
    </message>
    <message>
        <source>その先にブックマークはありません</source>
        <translation>No bookmark that way</translation>
    </message>
    <message>
        <source>コマの一覧を作成中です</source>
        <translation>Still listing the frames</translation>
    </message>
    <message>
        <source>開始点 %1</source>
        <translation>In %1</translation>
    </message>
    <message>
        <source>終了点 %1</source>
        <translation>Out %1</translation>
    </message>
    <message>
        <source>開始点を解除</source>
        <translation>In cleared</translation>
    </message>
    <message>
        <source>終了点を解除</source>
        <translation>Out cleared</translation>
    </message>
    <message>
        <source>開始点と終了点を入れ替えました</source>
        <translation>In and Out swapped</translation>
    </message>
    <message>
        <source>ブックマーク %1</source>
        <translation>Bookmark %1</translation>
    </message>
    <message>
        <source>開始点 (a) と終了点 (b) を先に決めてください</source>
        <translation>Mark In (a) and Out (b) first</translation>
    </message>
    <message>
        <source>くり返し再生 オン</source>
        <translation>Loop on</translation>
    </message>
    <message>
        <source>くり返し再生 オフ</source>
        <translation>Loop off</translation>
    </message>
    <message>
        <source>ブックマークがありません。</source>
        <translation>There are no bookmarks.</translation>
    </message>
    <message>
        <source>ブックマークの書き出し</source>
        <translation>Export bookmarks</translation>
    </message>
    <message>
        <source>この録画のマークとブックマークを読めません:
%1</source>
        <translation>The marks and bookmarks of this recording cannot be read:
%1</translation>
    </message>
    <message>
        <source>マーク</source>
        <translation>Marks</translation>
    </message>
    <message>
        <source>マークを保存できません:
%1</source>
        <translation>The marks cannot be saved:
%1</translation>
    </message>
    <message>
        <source>録画全体</source>
        <translation>Whole recording</translation>
    </message>
    <message>
        <source>比較する録画を選んでください（映像1～4個と音声1個まで）</source>
        <translation>Choose the recordings to compare (1 to 4 with pictures, up to 1 sound)</translation>
    </message>
    <message>
        <source>比較できるのは映像1～4個と音声1個までの、合わせて2個以上の録画です。</source>
        <translation>A compare takes 1 to 4 recordings with pictures and up to 1 sound recording, 2 or more in all.</translation>
    </message>
    <message>
        <source>セキュリティコードを解除しました</source>
        <translation>Security code cleared</translation>
    </message>
    <message>
        <source>この録画のサイドカーの「%1」が壊れているため使いません。
次に変更したとき、元の内容は「%1.bad」として残します。</source>
        <translation>This recording&apos;s sidecar &quot;%1&quot; is damaged and is not used.
The next change keeps what it held as &quot;%1.bad&quot;.</translation>
    </message>
    <message>
        <source>設定を保存できません: %1</source>
        <translation>The settings cannot be saved: %1</translation>
    </message>
    <message>
        <source>録画の長さの外の時刻を持つ %1 コマは動きの帯に描きません (関連ファイルかサイドカーの破損)</source>
        <translation>%1 pictures timed outside the recording are left off the activity strip (a damaged companion or sidecar)</translation>
    </message>
    <message>
        <source>サイドカーを整理できません: %1</source>
        <translation>The sidecar cannot be tidied: %1</translation>
    </message>
    <message>
        <source>この録画のサイドカーは壊れていたため、新しく作りました。
元のファイルは次の場所に残しています:
%1</source>
        <translation>This recording&apos;s sidecar was damaged, so a new one was made.
The old file is kept at:
%1</translation>
    </message>
    <message>
        <source>ブックマークの読み込み</source>
        <translation>Import bookmarks</translation>
    </message>
    <message>
        <source>録画を開いてから読み込んでください。</source>
        <translation>Open a recording first, then import.</translation>
    </message>
    <message>
        <source>このブックマークは別の録画「%1」のものです (大きさか SHA-256 が「%2」と違います)。読み込みません。</source>
        <translation>These bookmarks belong to another recording, &quot;%1&quot; (its size or SHA-256 differs from &quot;%2&quot;). Nothing is imported.</translation>
    </message>
    <message>
        <source>ブックマークを読めません:
%1</source>
        <translation>The bookmarks cannot be read:
%1</translation>
    </message>
    <message>
        <source>%1 件のブックマークを読み込みました (%2 件は既にあるか録画の長さの外です)</source>
        <translation>%1 bookmarks imported (%2 already there or outside the recording)</translation>
    </message>
    <message>
        <source>#%1 (時計が戻った後)</source>
        <translation>#%1 (after the clock was set back)</translation>
    </message>
    <message>
        <source>#%1 (戻る前)</source>
        <translation>#%1 (before)</translation>
    </message>
    <message>
        <source>この撮影時刻のコマは %1 か所: %2。#%3 を表示 (同じ入力でもう一度移動すると次へ)</source>
        <translation>This capture time is at %1 places: %2. Showing #%3 (go to the same again for the next)</translation>
    </message>
    <message>
        <source>コマ送り</source>
        <translation>step</translation>
    </message>
    <message>
        <source>音声の録画は ×1 でのみ再生します</source>
        <translation>Sound recordings play at ×1 only</translation>
    </message>
    <message>
        <source>コントラスト</source>
        <translation>contrast</translation>
    </message>
    <message>
        <source>明るさ</source>
        <translation>brightness</translation>
    </message>
    <message>
        <source>ガンマ</source>
        <translation>gamma</translation>
    </message>
    <message>
        <source>コントラスト・明るさ・ガンマ</source>
        <translation>contrast, brightness, gamma</translation>
    </message>
    <message>
        <source>開けません: ファイルがありません</source>
        <translation>Cannot open: the file does not exist</translation>
    </message>
    <message>
        <source>開けません: フォルダーです (録画ファイルを選んでください)</source>
        <translation>Cannot open: this is a folder (choose a recording file)</translation>
    </message>
    <message>
        <source>開けません: 読み取りの権限がありません</source>
        <translation>Cannot open: no permission to read it</translation>
    </message>
    <message>
        <source>開けません: 読み取れません (%1)</source>
        <translation>Cannot open: it cannot be read (%1)</translation>
    </message>
    <message>
        <source>開けません: 録画ではありません (%1)</source>
        <translation>Cannot open: not a recording (%1)</translation>
    </message>
    <message>
        <source>開けません: 壊れています (%1)</source>
        <translation>Cannot open: damaged (%1)</translation>
    </message>
    <message>
        <source>開けません: 再生できない録画です</source>
        <translation>Cannot open: the recording cannot be played</translation>
    </message>
    <message>
        <source>削除しました: %1</source>
        <translation>Deleted: %1</translation>
    </message>
    <message>
        <source>開けません: ファイルがありません (%1)</source>
        <translation>Cannot open: the file does not exist (%1)</translation>
    </message>
    <message>
        <source>補正するコマが表示されていません</source>
        <translation>No picture is shown to correct the clock at</translation>
    </message>
    <message>
        <source>この録画には補正を保存できません</source>
        <translation>The correction cannot be kept for this recording</translation>
    </message>
    <message>
        <source>時計の補正を読めません: %1</source>
        <translation>Cannot read the clock corrections: %1</translation>
    </message>
    <message>
        <source>記録機の時計を補正</source>
        <translation>Correct the recorder's clock</translation>
    </message>
    <message>
        <source>時計の補正を保存できません:
%1</source>
        <translation>Cannot save the clock correction:
%1</translation>
    </message>
    <message>
        <source>時計の補正を保存しました: %1</source>
        <translation>Clock correction saved: %1</translation>
    </message>
</context>
<context>
    <name>qv::PictureWidget</name>
    <message>
        <source>コマ</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>パケット</source>
        <translation>Packet</translation>
    </message>
    <message>
        <source>暗証番号が違います</source>
        <translation>wrong security code</translation>
    </message>
    <message>
        <source>元になるキーコマを表示できません</source>
        <translation>its key picture cannot be shown</translation>
    </message>
    <message>
        <source>データが壊れています</source>
        <translation>damaged data</translation>
    </message>
    <message>
        <source>記録機</source>
        <translation>recorder</translation>
    </message>
    <message>
        <source>補正</source>
        <translation>corrected</translation>
    </message>
</context>
<context>
    <name>qv::StillNameDialog</name>
    <message>
        <source>静止画作成</source>
        <translation>Save still</translation>
    </message>
    <message>
        <source>静止画のファイル名を入力してください。</source>
        <translation>Enter a file name for the still.</translation>
    </message>
    <message>
        <source>サンプル</source>
        <translation>sample</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>表示どおり(&amp;D)</source>
        <translation>As &amp;displayed</translation>
    </message>
    <message>
        <source>明るさ・コントラスト・ガンマの調整を静止画に反映します(拡大は含みません)</source>
        <translation>Apply the brightness, contrast and gamma adjustments to the still (not the zoom)</translation>
    </message>
</context>
<context>
    <name>qv::VerifyDialog</name>
    <message>
        <source>ファイルを検証</source>
        <translation>Verify file</translation>
    </message>
    <message>
        <source>検証中...</source>
        <translation>Verifying...</translation>
    </message>
    <message>
        <source>レポートを保存...(&amp;S)</source>
        <translation>&amp;Save report...</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>検証を中止しました。</source>
        <translation>Verification cancelled.</translation>
    </message>
    <message>
        <source>問題なし: すべてのコマと音声区間を復号できました</source>
        <translation>No problems: every frame and sound section decodes</translation>
    </message>
    <message>
        <source>読み込めません: %1</source>
        <translation>Cannot be read: %1</translation>
    </message>
    <message numerus="yes">
        <source>問題 %n 件</source>
        <translation>
            <numerusform>%n problem</numerusform>
            <numerusform>%n problems</numerusform>
        </translation>
    </message>
    <message>
        <source>レポートを保存</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>レポートを保存できません。</source>
        <translation>The report cannot be saved.</translation>
    </message>
    <message>
        <source>中止しています...</source>
        <translation>Cancelling...</translation>
    </message>
</context>
</TS>
