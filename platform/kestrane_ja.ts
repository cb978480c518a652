<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Kestrane::AnalysisRun</name>
    <message>
        <location filename="../analysis/AnalysisRun.cpp" line="234"/>
        <source>The analysis was stopped after %1 tuning stages: the proposal widths did not settle. The report holds the stage blocks written so far.</source>
        <translatorcomment>Glossary: one Japanese term for each concept in every Japanese text of the program (this catalogue, the manual pages, the menu entry and metainfo, the lines ./run prints, README.ja.md); the words after &quot;never&quot; are not used for that concept anywhere.
chain: 連鎖 (never チェーン)
main run: 本実行 (never 本計算)
draws: 抽出値 (never 標本, which a psychologist reads as the data sample)
tuning stage: 調整段階
parameter: パラメータ (never 母数)
report (the result file): 結果ファイル (never 報告, レポート)
credible interval: 確信区間 (never 信用区間)
generator stream: ストリーム (never 系列)
analyse, analysis: 分析 (never 解析)</translatorcomment>
        <translation>調整段階を %1 回行っても提案分布の幅が定まらなかったため、分析を止めました。結果ファイルには、それまでに書いた段階のブロックが残っています。</translation>
    </message>
</context>
<context>
    <name>Kestrane::ColumnDialog</name>
    <message>
        <location filename="../app/ColumnDialog.cpp" line="23"/>
        <source>Columns of x and y</source>
        <translation>x と y の列</translation>
    </message>
    <message>
        <location filename="../app/ColumnDialog.cpp" line="25"/>
        <source>Choose the two measures whose correlation is to be examined.</source>
        <translation>相関を調べる 2 つの測定値を選んでください</translation>
    </message>
    <message>
        <location filename="../app/ColumnDialog.cpp" line="27"/>
        <source>x (mu1, sigma1):</source>
        <translation>x（mu1、sigma1）:</translation>
    </message>
    <message>
        <location filename="../app/ColumnDialog.cpp" line="31"/>
        <source>y (mu2, sigma2):</source>
        <translation>y（mu2、sigma2）:</translation>
    </message>
    <message>
        <location filename="../app/ColumnDialog.cpp" line="36"/>
        <source>column %1</source>
        <translation>%1 列目</translation>
    </message>
    <message>
        <location filename="../app/ColumnDialog.cpp" line="38"/>
        <source>%1 (identifier)</source>
        <translation>%1（識別子）</translation>
    </message>
</context>
<context>
    <name>Kestrane::DataError</name>
    <message>
        <location filename="../input/DataError.cpp" line="21"/>
        <source>The data file &quot;%1&quot;: it is a folder, not a file.</source>
        <translation>データファイル &quot;%1&quot;: ファイルではなくフォルダーです。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="23"/>
        <source>The data file &quot;%1&quot;: the file cannot be opened for reading.</source>
        <translation>データファイル &quot;%1&quot;: ファイルを読み込み用に開けません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="26"/>
        <source>The data file &quot;%1&quot;: the file is larger than 256 MiB, far more than any table of pairs; it cannot be a table of data.</source>
        <translation>データファイル &quot;%1&quot;: ファイルが 256 MiB を超えています。組の表としては大きすぎるため、データの表ではありえません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="31"/>
        <source>The data file &quot;%1&quot;: the file could not be read to its end.</source>
        <translation>データファイル &quot;%1&quot;: ファイルを最後まで読めませんでした。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="34"/>
        <source>The data file &quot;%1&quot;: the file is neither UTF-8 nor Shift-JIS (code page 932) text.</source>
        <translation>データファイル &quot;%1&quot;: ファイルは UTF-8 のテキストでも Shift-JIS（コードページ 932）のテキストでもありません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="38"/>
        <source>The data file &quot;%1&quot;, line %2: a quoted field begins here and its closing quote never comes.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 引用符で囲まれたフィールドがここで始まっていますが、閉じる引用符がありません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="42"/>
        <source>The data file &quot;%1&quot;: it has %2 columns of numbers; two are needed, x and y.</source>
        <translation>データファイル &quot;%1&quot;: 数値の列が %2 列しかありません。x と y の 2 列が必要です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="45"/>
        <source>The data file &quot;%1&quot;: it has 1 column of numbers; two are needed, x and y.</source>
        <translation>データファイル &quot;%1&quot;: 数値の列が 1 列しかありません。x と y の 2 列が必要です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="48"/>
        <source>The data file &quot;%1&quot;: the columns &quot;%2&quot; are not two names or numbers separated by a comma.</source>
        <translation>データファイル &quot;%1&quot;: 列の指定 &quot;%2&quot; が、コンマで区切った 2 つの名前または番号になっていません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="52"/>
        <source>The data file &quot;%1&quot;: it has no column &quot;%2&quot;; its columns are %3.</source>
        <translation>データファイル &quot;%1&quot;: 列 &quot;%2&quot; がありません。列は %3 です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="55"/>
        <source>The data file &quot;%1&quot;: x and y name the same column, &quot;%2&quot;.</source>
        <translation>データファイル &quot;%1&quot;: x と y に同じ列 &quot;%2&quot; が指定されています。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="58"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; in column &quot;%4&quot; is not a number.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 列 &quot;%4&quot; の &quot;%3&quot; は数値ではありません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="61"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; in column &quot;%4&quot; is not a number; the other numbers of this table have the comma as decimal separator.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 列 &quot;%4&quot; の &quot;%3&quot; は数値ではありません。この表のほかの数値は小数点にコンマを使っています。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="66"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; in column &quot;%4&quot; is not a number; outside a table separated by semicolons, numbers have the full stop as decimal separator.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 列 &quot;%4&quot; の &quot;%3&quot; は数値ではありません。セミコロン区切りの表以外では、小数点はピリオドです。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="71"/>
        <source>The data file &quot;%1&quot;: it holds %2 pairs with both values in columns &quot;%3&quot; and &quot;%4&quot;; at least %5 are needed to estimate a correlation.</source>
        <translation>データファイル &quot;%1&quot;: 列 &quot;%3&quot; と &quot;%4&quot; の両方に値がある組は %2 組だけです。相関を推定するには少なくとも %5 組が必要です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="76"/>
        <source>The data file &quot;%1&quot;: it holds 1 pair with both values in columns &quot;%2&quot; and &quot;%3&quot;; at least %4 are needed to estimate a correlation.</source>
        <translation>データファイル &quot;%1&quot;: 列 &quot;%2&quot; と &quot;%3&quot; の両方に値がある組は 1 組だけです。相関を推定するには少なくとも %4 組が必要です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="81"/>
        <source>The data file &quot;%1&quot;: %2 rows lack x or y (an empty field, &quot;NA&quot; or &quot;.&quot;) and were left out; %3 pairs remain.</source>
        <translation>データファイル &quot;%1&quot;: x または y のない行（空のフィールド、&quot;NA&quot; または &quot;.&quot;）が %2 行あり、除外しました。残りは %3 組です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="86"/>
        <source>The data file &quot;%1&quot;: 1 row lacks x or y (an empty field, &quot;NA&quot; or &quot;.&quot;) and was left out; %2 pairs remain.</source>
        <translation>データファイル &quot;%1&quot;: x または y のない行（空のフィールド、&quot;NA&quot; または &quot;.&quot;）が 1 行あり、除外しました。残りは %2 組です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="91"/>
        <source>The data file &quot;%1&quot;, line %2: the row holds more than %3 fields, more columns than a spreadsheet has; this is not a table of data.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: この行には %3 を超えるフィールドがあり、表計算ソフトの列数より多いため、データの表ではありません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="95"/>
        <source>The data file &quot;%1&quot;, line %2: the first row mixes a number and a name in the columns of x and y: as a header row, the number &quot;%3&quot; would be a column name; as data, &quot;%4&quot; is not a number. Mend the row so that it holds names only or numbers only.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 最初の行の x と y の列に数値と名前が混在しています。見出し行とすると数値 &quot;%3&quot; が列名になり、データとすると &quot;%4&quot; は数値ではありません。名前だけ、または数値だけの行に直してください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="101"/>
        <source>The data file &quot;%1&quot;: the numbers of the columns of x and y mix two decimal separators: line %2 has the full stop (&quot;%3&quot;), line %4 the comma (&quot;%5&quot;). Save the table with one decimal separator throughout.</source>
        <translation>データファイル &quot;%1&quot;: x と y の列の数値に 2 種類の小数点が混在しています。%2 行目はピリオド（&quot;%3&quot;）、%4 行目はコンマ（&quot;%5&quot;）です。小数点を一方にそろえて表を保存してください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="107"/>
        <source>The data file &quot;%1&quot;: the file looks like UTF-16 text without a byte-order mark, which cannot be read for certain. Save it as UTF-8 (&quot;CSV UTF-8&quot; in a spreadsheet) or as UTF-16 with a byte-order mark (&quot;Unicode text&quot;).</source>
        <translation>データファイル &quot;%1&quot;: バイト順マークのない UTF-16 のテキストのようで、確実には読めません。UTF-8（表計算ソフトの &quot;CSV UTF-8&quot;）か、バイト順マーク付きの UTF-16（&quot;Unicode テキスト&quot;）で保存してください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="113"/>
        <source>The data file &quot;%1&quot;: the file begins with the byte-order mark of %2 but is not valid %2 text.</source>
        <translation>データファイル &quot;%1&quot;: %2 のバイト順マークで始まっていますが、正しい %2 のテキストではありません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="118"/>
        <source>The data file &quot;%1&quot;: apart from column %2, which holds row numbers (it has no name, or 1, 2, 3, ... in order), it has fewer than two columns of numbers; two are needed, x and y.</source>
        <translation>データファイル &quot;%1&quot;: 行番号の列（名前がないか、1, 2, 3, ... と順に並ぶ列）である %2 列目のほかに、数値の列が 2 列ありません。x と y の 2 列が必要です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="123"/>
        <source>The data file &quot;%1&quot;: fewer than two of its columns of numbers are measures; the others (%2) look like identifiers of the rows, by their names. Name the columns of x and y (with --columns in kestrane-batch).</source>
        <translation>データファイル &quot;%1&quot;: 数値の列のうち測定値は 2 列に足りません。ほかの列（%2）は名前から行の識別子と判断しました。x と y の列を指定してください（kestrane-batch では --columns で指定します）。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="129"/>
        <source>The data file &quot;%1&quot; cannot be read: %2.</source>
        <translation>データファイル &quot;%1&quot; を読めません: %2。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="131"/>
        <source>The data file &quot;%1&quot;, line %2: the file could not be read to its end (%3).</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: ファイルを最後まで読めませんでした（%3）。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="134"/>
        <source>The data file &quot;%1&quot;, line %2: the line runs on for more than %3 MiB without a line end; no line of a data file is that long, so this is not a data file (a device or a binary file?).</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 行末のないまま %3 MiB を超えて行が続いています。データファイルの行がこれほど長いことはないので、これはデータファイルではありません（デバイスかバイナリファイルでは?）。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="139"/>
        <source>The data file &quot;%1&quot;, line %2: it is not a regular file but a pipe or a device, and it sent more than %3 MiB without the end of the data; no data file is that long. Save the data in a regular file and choose that one.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 通常のファイルではなくパイプかデバイスで、データの終わりのないまま %3 MiB を超えて送ってきました。これほど長いデータファイルはありません。データを通常のファイルに保存して、そのファイルを選んでください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="144"/>
        <source>The data file &quot;%1&quot;: no start marker was found: the data must follow a line whose first character is &quot;/&quot;.</source>
        <translation>データファイル &quot;%1&quot;: 開始マーカーが見つかりません。データは最初の文字が &quot;/&quot; の行の後に置いてください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="148"/>
        <source>The data file &quot;%1&quot;: no end marker was found: after the start marker on line %2, no line begins with &quot;/&quot; to end the data.</source>
        <translation>データファイル &quot;%1&quot;: 終了マーカーが見つかりません。%2 行目の開始マーカーの後に、データを終える &quot;/&quot; で始まる行がありません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="152"/>
        <source>The data file &quot;%1&quot;, line %2: the line is not valid Shift-JIS (code page 932) text.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: この行は正しい Shift-JIS（コードページ 932）のテキストではありません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="156"/>
        <source>The data file &quot;%1&quot;, line %2: the data block holds more lines than can be counted.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: データの行が数えきれないほど多くあります。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="160"/>
        <source>The data file &quot;%1&quot;, line %2: the line is empty; every line between the two marker lines must hold two numbers, x and y.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 行が空です。2 つのマーカー行の間の各行には x と y の 2 つの数値が必要です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="164"/>
        <source>The data file &quot;%1&quot;, line %2: the line holds no field; every line between the two marker lines must hold two numbers, x and y.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 行にフィールドがありません。2 つのマーカー行の間の各行には x と y の 2 つの数値が必要です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="168"/>
        <source>The data file &quot;%1&quot;, line %2: the line holds only one field, &quot;%3&quot;; every line between the two marker lines must hold two numbers, x and y.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 行のフィールドは &quot;%3&quot; の 1 つだけです。2 つのマーカー行の間の各行には x と y の 2 つの数値が必要です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="172"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; is not a number.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: &quot;%3&quot; は数値ではありません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="175"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; is not a number in the locale in force (%4), whose decimal separator is &quot;%5&quot;.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: &quot;%3&quot; は、現在のロケール（%4）では数値ではありません。このロケールの小数点は &quot;%5&quot; です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="179"/>
        <source>The data file &quot;%1&quot;: the first variable has no spread: all its values are equal.</source>
        <translation>データファイル &quot;%1&quot;: 1 つ目の変数にばらつきがありません。値がすべて等しくなっています。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="183"/>
        <source>The data file &quot;%1&quot;: the second variable has no spread: all its values are equal.</source>
        <translation>データファイル &quot;%1&quot;: 2 つ目の変数にばらつきがありません。値がすべて等しくなっています。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="187"/>
        <source>The data file &quot;%1&quot;: the values of the first variable differ, but they are so close to zero that the squares of their deviations from the mean underflow to zero, so their spread cannot be computed. Multiply the variable by a large power of ten (1e200, say) and read the results in that unit.</source>
        <translation>データファイル &quot;%1&quot;: 1 つ目の変数の値は異なりますが、0 に近すぎて平均からの偏差の 2 乗が 0 にアンダーフローするため、ばらつきを計算できません。変数に 10 の大きなべき（たとえば 1e200）を掛け、結果をその単位で読んでください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="193"/>
        <source>The data file &quot;%1&quot;: the values of the second variable differ, but they are so close to zero that the squares of their deviations from the mean underflow to zero, so their spread cannot be computed. Multiply the variable by a large power of ten (1e200, say) and read the results in that unit.</source>
        <translation>データファイル &quot;%1&quot;: 2 つ目の変数の値は異なりますが、0 に近すぎて平均からの偏差の 2 乗が 0 にアンダーフローするため、ばらつきを計算できません。変数に 10 の大きなべき（たとえば 1e200）を掛け、結果をその単位で読んでください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="199"/>
        <source>The data file &quot;%1&quot;: the spread of the first variable cannot be computed: its values are too large.</source>
        <translation>データファイル &quot;%1&quot;: 1 つ目の変数のばらつきを計算できません。値が大きすぎます。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="202"/>
        <source>The data file &quot;%1&quot;: the spread of the second variable cannot be computed: its values are too large.</source>
        <translation>データファイル &quot;%1&quot;: 2 つ目の変数のばらつきを計算できません。値が大きすぎます。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="205"/>
        <source>The data file &quot;%1&quot;: the two variables are perfectly correlated (the points lie on a straight line), so there is no correlation to estimate.</source>
        <translation>データファイル &quot;%1&quot;: 2 つの変数は完全に相関しています（点が一直線上にあります）。推定する相関がありません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="209"/>
        <source>The data file &quot;%1&quot;: the two variables are almost perfectly correlated (r = %2, within 1e-10 of 1 or -1), though the points do not all lie on one straight line. The chain cannot resolve a correlation this close to 1 or -1, so none is estimated.</source>
        <translation>データファイル &quot;%1&quot;: 2 つの変数はほぼ完全に相関しています（r = %2、1 または -1 との差が 1e-10 未満）。ただし点がすべて一直線上にあるわけではありません。1 または -1 にこれほど近い相関は連鎖で分解できないため、相関を推定しません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="216"/>
        <source>The data file &quot;%1&quot;: the values are too large: their sums of squares overflow, so the likelihood cannot be computed.</source>
        <translation>データファイル &quot;%1&quot;: 値が大きすぎます。平方和がオーバーフローするため、尤度を計算できません。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="220"/>
        <source>The data file &quot;%1&quot;: the values of the first variable are large compared with their spread, so the sums the likelihood is computed from would lose the spread. The chains work from each value of the first variable less %2 and add %2 back to every draw of mu1; the report lists the data as read.</source>
        <translation>データファイル &quot;%1&quot;: 1 つ目の変数の値がばらつきに比べて大きく、尤度の計算に使う和ではばらつきが失われます。連鎖は 1 つ目の変数の各値から %2 を引いた値で計算し、mu1 のすべての抽出値に %2 を足し戻します。結果ファイルには読み込んだとおりのデータを載せています。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="227"/>
        <source>The data file &quot;%1&quot;: the values of the second variable are large compared with their spread, so the sums the likelihood is computed from would lose the spread. The chains work from each value of the second variable less %2 and add %2 back to every draw of mu2; the report lists the data as read.</source>
        <translation>データファイル &quot;%1&quot;: 2 つ目の変数の値がばらつきに比べて大きく、尤度の計算に使う和ではばらつきが失われます。連鎖は 2 つ目の変数の各値から %2 を引いた値で計算し、mu2 のすべての抽出値に %2 を足し戻します。結果ファイルには読み込んだとおりのデータを載せています。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="234"/>
        <source>The data file &quot;%1&quot;: the values are large compared with their spread, so the sums the likelihood is computed from would lose the spread. The chains work from each value of the first variable less %2 and of the second less %3, and add %2 back to every draw of mu1 and %3 to every draw of mu2; the report lists the data as read.</source>
        <translation>データファイル &quot;%1&quot;: 値がばらつきに比べて大きく、尤度の計算に使う和ではばらつきが失われます。連鎖は 1 つ目の変数の各値から %2 を、2 つ目の変数の各値から %3 を引いた値で計算し、mu1 のすべての抽出値に %2 を、mu2 のすべての抽出値に %3 を足し戻します。結果ファイルには読み込んだとおりのデータを載せています。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="241"/>
        <source>The report file &quot;%1&quot; is the data file itself; writing the report would destroy the data. Choose another name for the report.</source>
        <translation>結果ファイル &quot;%1&quot; はデータファイルそのものです。結果を書くとデータが失われます。結果ファイルには別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="245"/>
        <source>The data file &quot;%1&quot;: it holds %2 pairs between its markers; at least %3 are needed to estimate a correlation.</source>
        <translation>データファイル &quot;%1&quot;: マーカーの間の組は %2 組だけです。相関を推定するには少なくとも %3 組が必要です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="249"/>
        <source>The data file &quot;%1&quot;: it holds 1 pair between its markers; at least %2 are needed to estimate a correlation.</source>
        <translation>データファイル &quot;%1&quot;: マーカーの間の組は 1 組だけです。相関を推定するには少なくとも %2 組が必要です。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="253"/>
        <source>The data file &quot;%1&quot;: the file changed while it was being read.</source>
        <translation>データファイル &quot;%1&quot;: 読んでいる間にファイルが変わりました。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="256"/>
        <source>The data file &quot;%1&quot;: it is a folder, not a file. Choose the data file itself, inside the folder.</source>
        <translation>データファイル &quot;%1&quot;: ファイルではなくフォルダーです。フォルダーの中のデータファイルそのものを選んでください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="259"/>
        <source>The data file &quot;%1&quot;, line 1: the file begins with a byte-order mark of %2, so its first line does not begin with &quot;/&quot; and is not taken as the start marker. Save the file as Shift-JIS (code page 932) text without a byte-order mark.</source>
        <translation>データファイル &quot;%1&quot; の 1 行目: ファイルが %2 のバイト順マークで始まっているため、最初の行は &quot;/&quot; で始まらず、開始マーカーとみなされません。ファイルをバイト順マークなしの Shift-JIS（コードページ 932）のテキストとして保存してください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="264"/>
        <source>The data file &quot;%1&quot;: the file is UTF-16 text (every other byte of its first lines is zero), not Shift-JIS (code page 932) text. Save the file as Shift-JIS (code page 932) text.</source>
        <translation>データファイル &quot;%1&quot;: ファイルは UTF-16 のテキストで（最初の行のバイトが 1 つおきに 0 です）、Shift-JIS（コードページ 932）のテキストではありません。ファイルを Shift-JIS（コードページ 932）のテキストとして保存してください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="269"/>
        <source>The data file &quot;%1&quot;: no start marker was found: the data must follow a line whose first character is &quot;/&quot;. Its lines look like a table: to read it as one, rename it to end in .csv or .tsv, choose &quot;CSV File&quot; in the open dialog, or run kestrane-batch with --format table.</source>
        <translation>データファイル &quot;%1&quot;: 開始マーカーが見つかりません。データは最初の文字が &quot;/&quot; の行の後に置いてください。このファイルの行は表のように見えます。表として読むには、名前の末尾を .csv か .tsv に変えるか、開くダイアログで &quot;CSV File&quot; を選ぶか、kestrane-batch を --format table を付けて実行してください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="276"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; is not a number: it holds full-width characters. Type numbers in half-width characters, as &quot;%4&quot;.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: &quot;%3&quot; は数値ではありません。全角文字が含まれています。数値は &quot;%4&quot; のように半角で入力してください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="280"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; is a number too large to hold (beyond about 1.8e308). Values beyond about 1e154 cannot be analysed: divide the variable by a power of ten and read the results in that unit.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: &quot;%3&quot; は大きすぎて保持できない数値です（約 1.8e308 を超えています）。約 1e154 を超える値は分析できません。変数を 10 のべきで割り、結果をその単位で読んでください。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="285"/>
        <source>The data file &quot;%1&quot;: every data line looks like two numbers with decimal commas, such as &quot;%3&quot; and &quot;%4&quot; on line %2, but the decimal separator of the locale in force (%5) is the full stop, so the comma separates fields and line %2 is read as x = %6, y = %7. If the commas are decimal separators, run under a locale that has them, such as LC_NUMERIC=de_DE.UTF-8 with LC_ALL unset.</source>
        <translation>データファイル &quot;%1&quot;: どのデータ行も、%2 行目の &quot;%3&quot; と &quot;%4&quot; のように小数点にコンマを使った 2 つの数値に見えますが、現在のロケール（%5）の小数点はピリオドなので、コンマがフィールドを区切り、%2 行目は x = %6、y = %7 と読まれます。コンマが小数点であれば、小数点がコンマのロケールで実行してください（たとえば LC_ALL を設定せずに LC_NUMERIC=de_DE.UTF-8）。</translation>
    </message>
    <message>
        <location filename="../input/DataError.cpp" line="293"/>
        <source>The data file &quot;%1&quot; begins with a UTF-16 byte-order mark, as Excel&apos;s &quot;Unicode text&quot; does, which no file in the marker format can: it is read as a table.</source>
        <translation>データファイル &quot;%1&quot; は、Excel の &quot;Unicode テキスト&quot; と同じく UTF-16 のバイト順マークで始まります。マーカー形式のファイルはこのように始まらないため、表として読みます。</translation>
    </message>
    <message>
        <location filename="../input/InputMessages.cpp" line="20"/>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <location filename="../input/InputMessages.cpp" line="24"/>
        <source>First lines left out: %1.</source>
        <translation>除いた最初の行: %1。</translation>
    </message>
    <message>
        <location filename="../input/InputMessages.cpp" line="28"/>
        <source>Line left out: %1.</source>
        <translation>除いた行: %1。</translation>
    </message>
    <message>
        <location filename="../input/InputMessages.cpp" line="30"/>
        <source>Lines left out: %1.</source>
        <translation>除いた行: %1。</translation>
    </message>
    <message>
        <location filename="../input/InputMessages.cpp" line="37"/>
        <source>%1 %2</source>
        <translation>%1%2</translation>
    </message>
</context>
<context>
    <name>Kestrane::DensityWindow</name>
    <message>
        <location filename="../graphs/DensityWindow.cpp" line="197"/>
        <source>Summary...</source>
        <translation>要約...</translation>
    </message>
    <message>
        <location filename="../graphs/DensityWindow.cpp" line="258"/>
        <source>kw = &quot;%1&quot; holds full-width characters. Type the bandwidth in half-width characters, as %2, and press ReDraw.</source>
        <translation>kw = &quot;%1&quot; には全角文字が含まれています。平滑化の幅を %2 のように半角で入力して ReDraw を押してください。</translation>
    </message>
    <message>
        <location filename="../graphs/DensityWindow.cpp" line="263"/>
        <source>kw = &quot;%1&quot; is not a bandwidth. Enter a number greater than zero, such as %2, and press ReDraw.</source>
        <translation>kw = &quot;%1&quot; は平滑化の幅ではありません。%2 のように 0 より大きい数を入力して ReDraw を押してください。</translation>
    </message>
    <message>
        <location filename="../graphs/DensityWindow.cpp" line="385"/>
        <source>%1 could not be saved: %2.</source>
        <translation>%1 を保存できませんでした: %2。</translation>
    </message>
</context>
<context>
    <name>Kestrane::DisplayCheck</name>
    <message>
        <location filename="../app/DisplayCheck.cpp" line="78"/>
        <source>kestrane: no display is set (DISPLAY and WAYLAND_DISPLAY are empty), so no window can open. Without a display, use kestrane-batch DATA REPORT.</source>
        <translation>kestrane: ディスプレイが設定されていません（DISPLAY も WAYLAND_DISPLAY も空です）。ウィンドウを開けません。ディスプレイのない環境では kestrane-batch DATA REPORT を使ってください。</translation>
    </message>
    <message>
        <location filename="../app/DisplayCheck.cpp" line="84"/>
        <source>kestrane: the display &quot;%1&quot; cannot be opened: no display server answers there, or it refuses this program. Start the program on a desktop, or use kestrane-batch DATA REPORT without a display.</source>
        <translation>kestrane: ディスプレイ &quot;%1&quot; を開けません。そこで応答するディスプレイサーバーがないか、このプログラムを拒否しています。デスクトップ上でプログラムを起動するか、ディスプレイなしで kestrane-batch DATA REPORT を使ってください。</translation>
    </message>
</context>
<context>
    <name>Kestrane::Forest</name>
    <message>
        <location filename="../pictures/ForestGeometry.cpp" line="58"/>
        <source>rho: exact posterior median and 95% interval of each group</source>
        <translation>rho: 各グループの厳密な事後分布の中央値と 95% 確信区間</translation>
    </message>
    <message>
        <location filename="../pictures/ForestGeometry.cpp" line="60"/>
        <source>mu1 - mu2: median and 95% interval of each group&apos;s draws</source>
        <translation>mu1 - mu2: 各グループの抽出値の中央値と 95% 確信区間</translation>
    </message>
    <message>
        <location filename="../pictures/ForestGeometry.cpp" line="62"/>
        <source>group</source>
        <translation>グループ</translation>
    </message>
    <message>
        <location filename="../pictures/ForestGeometry.cpp" line="63"/>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <location filename="../pictures/ForestGeometry.cpp" line="64"/>
        <source>median [95% interval]</source>
        <translation>中央値 [95% 確信区間]</translation>
    </message>
    <message>
        <location filename="../pictures/ForestGeometry.cpp" line="65"/>
        <source>%1 [%2, %3]</source>
        <translation>%1 [%2, %3]</translation>
    </message>
    <message>
        <location filename="../pictures/ForestGeometry.cpp" line="66"/>
        <source>common rho</source>
        <translation>共通の rho</translation>
    </message>
    <message>
        <location filename="../pictures/ForestGeometry.cpp" line="67"/>
        <source>random effects rho</source>
        <translation>変量効果の rho</translation>
    </message>
</context>
<context>
    <name>Kestrane::MyForm</name>
    <message>
        <location filename="../app/MyForm.cpp" line="167"/>
        <source>Summary</source>
        <translation>要約</translation>
    </message>
    <message>
        <location filename="../app/MyForm.cpp" line="215"/>
        <source>Data Files (*.txt *.csv *.tsv)</source>
        <translation>データファイル (*.txt *.csv *.tsv)</translation>
    </message>
    <message>
        <location filename="../app/MyForm.cpp" line="446"/>
        <source>Chain %1 was stopped after %2 tuning stages: its proposal widths did not settle. The summary of chain 1 alone stands.</source>
        <translation>連鎖 %1 は調整段階を %2 回行っても提案分布の幅が定まらなかったため、止めました。連鎖 1 だけの要約はそのまま使えます。</translation>
    </message>
    <message>
        <location filename="../app/MyForm.cpp" line="525"/>
        <source>%1 could not be saved completely: %2</source>
        <translation>%1 を完全には保存できませんでした: %2</translation>
    </message>
</context>
<context>
    <name>Kestrane::Pictures</name>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="10"/>
        <source>%1: %2 iterations of the main run</source>
        <translation>%1: 本実行の %2 回の反復</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="11"/>
        <source>%1: %2 iterations</source>
        <translation>%1: %2 回の反復</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="12"/>
        <source>iteration</source>
        <translation>反復</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="13"/>
        <source>data: %1 pairs, 50% and 95% ellipses at the posterior mean</source>
        <translation>データ: %1 組、事後平均での 50% と 95% の楕円</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="16"/>
        <source>%1 pairs, 50% and 95% ellipses at the posterior mean</source>
        <translation>%1 組、事後平均での 50% と 95% の楕円</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="17"/>
        <source>data: %1 pairs</source>
        <translation>データ: %1 組</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="18"/>
        <source>data</source>
        <translation>データ</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="19"/>
        <source>Posterior densities and traces</source>
        <translation>事後密度とトレース</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="20"/>
        <source>Posterior pairs</source>
        <translation>事後分布の組</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="21"/>
        <source>chain %1</source>
        <translation>連鎖 %1</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="22"/>
        <source>chains %1</source>
        <translation>連鎖 %1</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="23"/>
        <source>%1 of %2 draws in each pair&apos;s panel</source>
        <translation>各パネルに %2 個の抽出値のうち %1 個</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="24"/>
        <source>%1 of %2 draws</source>
        <translation>%2 個のうち %1 個</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="25"/>
        <source>draws (kernel)</source>
        <translation>抽出値（カーネル）</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="26"/>
        <source>exact posterior</source>
        <translation>厳密な事後分布</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="27"/>
        <source>BF10 against the prior width of rho: K = %1 chosen (vermillion), largest at %2 (blue)</source>
        <translation>rho の事前分布の幅に対する BF10: 選んだ K = %1（朱色）、最大は %2（青）</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="31"/>
        <source>BF10 against the prior width, K = %1</source>
        <translation>事前分布の幅に対する BF10、K = %1</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="32"/>
        <source>BF10 as the pairs accumulate in file order, up to %1 pairs</source>
        <translation>ファイル順に組を加えたときの BF10（%1 組まで）</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="34"/>
        <source>BF10 after 3 to %1 pairs</source>
        <translation>3 ～ %1 組での BF10</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="35"/>
        <source>BF10</source>
        <translation>BF10</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="36"/>
        <source>log10 K</source>
        <translation>log10 K</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="37"/>
        <source>pairs</source>
        <translation>組の数</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="38"/>
        <source>log10 BF10</source>
        <translation>log10 BF10</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="39"/>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="40"/>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="41"/>
        <source>posterior density</source>
        <translation>事後密度</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="42"/>
        <source>median %1</source>
        <translation>中央値 %1</translation>
    </message>
    <message>
        <location filename="../pictures/PictureWords.cpp" line="43"/>
        <source>prior</source>
        <translation>事前分布</translation>
    </message>
</context>
<context>
    <name>Kestrane::ReportWriter</name>
    <message>
        <location filename="../report/ReportWriter.cpp" line="40"/>
        <source>cannot create the report file %1: %2</source>
        <translation>結果ファイル %1 を作成できません: %2</translation>
    </message>
    <message>
        <location filename="../report/ReportWriter.cpp" line="42"/>
        <source>cannot create the report file %1: another run is writing this report now. Wait until it has finished, or choose another name for the report.</source>
        <translation>結果ファイル %1 を作成できません: 別の実行がいまこの結果ファイルに書き込んでいます。それが終わるまで待つか、結果ファイルに別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../report/ReportWriter.cpp" line="47"/>
        <source>cannot write the report file %1: %2</source>
        <translation>結果ファイル %1 に書き込めません: %2</translation>
    </message>
</context>
<context>
    <name>Kestrane::RunSummary</name>
    <message>
        <location filename="../summary/RunSummary.cpp" line="338"/>
        <source>chain</source>
        <translation>連鎖</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="342"/>
        <source>stages</source>
        <translation>段階数</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="340"/>
        <source>Acceptance rates of each chain&apos;s main run:</source>
        <translation>各連鎖の本実行の採択率:</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="282"/>
        <source>no MCSE of P(%1)</source>
        <translation>P(%1) の MCSE なし</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="286"/>
        <source>%1 %2 SE</source>
        <translation>%1 %2 SE</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="289"/>
        <source>median</source>
        <translation>中央値</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="290"/>
        <source>2.5% limit</source>
        <translation>2.5% 限界</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="291"/>
        <source>97.5% limit</source>
        <translation>97.5% 限界</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="345"/>
        <source>Proposal widths of each chain:</source>
        <translation>各連鎖の提案幅:</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="373"/>
        <source>very strong evidence of a correlation</source>
        <translation>相関があることの非常に強い証拠です</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="374"/>
        <source>very strong evidence of no correlation</source>
        <translation>相関がないことの非常に強い証拠です</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="375"/>
        <source>strong evidence of a correlation</source>
        <translation>相関があることの強い証拠です</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="376"/>
        <source>strong evidence of no correlation</source>
        <translation>相関がないことの強い証拠です</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="377"/>
        <source>positive evidence of a correlation</source>
        <translation>相関があることの肯定的な証拠です</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="378"/>
        <source>positive evidence of no correlation</source>
        <translation>相関がないことの肯定的な証拠です</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="380"/>
        <source>evidence of a correlation barely worth mentioning</source>
        <translation>相関があることの、ほとんど言及に値しない証拠です</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="381"/>
        <source>evidence of no correlation barely worth mentioning</source>
        <translation>相関がないことの、ほとんど言及に値しない証拠です</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="396"/>
        <source>MCSE: every draw on one side</source>
        <translation>MCSE: 全抽出値が片側</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="398"/>
        <source>MCSE %1</source>
        <translation>MCSE %1</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="419"/>
        <source>P(%1) = %2 (%3), P(%4) = %5 (%6).</source>
        <translation>P(%1) = %2（%3）、P(%4) = %5（%6）。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="468"/>
        <source>Paired Bayes factor of mu1 ≠ mu2 (paired t model, Cauchy prior of scale %1 on d_z): %2 (ln %3); mu1 &gt; mu2: %4, mu1 &lt; mu2: %5.</source>
        <translation>mu1 = mu2 に対する mu1 ≠ mu2 の対応のあるベイズ因子（対応のある t モデル、d_z に尺度 %1 のコーシー事前分布）: %2（ln %3）。mu1 &gt; mu2: %4、mu1 &lt; mu2: %5。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="489"/>
        <source>rho, exact posterior: median %1, 95% equal-tailed interval %2 to %3, P(rho &gt; 0) %4.</source>
        <translation>rho の厳密な事後分布: 中央値 %1、95% 等裾確信区間 %2 ～ %3、P(rho &gt; 0) %4。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="494"/>
        <source>Bayes factor of ρ ≠ 0 against ρ = 0, with %1: %2 (ln %3), %4.</source>
        <translation>ρ = 0 に対する ρ ≠ 0 のベイズ因子（%1）: %2（ln %3）。%4。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="501"/>
        <source>One-sided Bayes factors, with the same prior: ρ &gt; 0 against ρ = 0 %1 (ln %2), ρ &lt; 0 against ρ = 0 %3 (ln %4).</source>
        <translation>片側ベイズ因子（同じ事前分布）: ρ = 0 に対する ρ &gt; 0 は %1（ln %2）、ρ &lt; 0 は %3（ln %4）。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="508"/>
        <source>Check from the draws: P(rho &gt; 0) = %1 (%2); their median lies %3 MCSE from the exact one.</source>
        <translation>抽出値での確認: P(rho &gt; 0) = %1（%2）。抽出値の中央値は厳密な中央値から %3 MCSE 離れています。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="516"/>
        <source>Their 95% intervals: %1 to %2 equal-tailed, %3 to %4 highest-density.</source>
        <translation>抽出値の 95% 区間: 等裾 %1 ～ %2、最高密度 %3 ～ %4。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="556"/>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="941"/>
        <source>%1 and %2</source>
        <translation>%1 と %2</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1001"/>
        <source>Under a bivariate normal model with flat priors, the posterior median of the correlation ρ between %1 and %2 (n = %3 pairs) was %4, 95% credible interval [%5, %6], P(ρ &gt; 0) %7.</source>
        <translation>2 変量正規モデルと平坦な事前分布のもとで、「%1」と「%2」の相関 ρ（n = %3 対）の事後中央値は %4、95% 確信区間は [%5, %6]、P(ρ &gt; 0) %7 であった。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1009"/>
        <source>With %1, the Bayes factor for ρ ≠ 0 against ρ = 0 was BF10 = %2.</source>
        <translation>ρ = 0 に対する ρ ≠ 0 のベイズ因子は、%1のもとで BF10 = %2 であった。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1024"/>
        <source>The posterior median of the difference between the means, μ1 − μ2 (%1 − %2), was %3, 95% credible interval [%4, %5], P(μ1 &gt; μ2) %6.</source>
        <translation>平均の差 μ1 − μ2（%1 − %2）の事後中央値は %3、95% 確信区間は [%4, %5]、P(μ1 &gt; μ2) %6 であった。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1028"/>
        <source>%1 %2 %3 %4</source>
        <translation>%1%2%3%4</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1036"/>
        <source>a uniform prior on ρ from −1 to 1</source>
        <translation>ρ に −1 から 1 の一様事前分布</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="439"/>
        <source>Exact posterior from %1 independent draws, and the chain&apos;s distance from it in SE:</source>
        <translation>%1 個の独立な抽出値による厳密な事後分布と、そこからの連鎖の隔たり（SE 単位）:</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="444"/>
        <source>z_2.5%</source>
        <translation>z_2.5%</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="445"/>
        <source>z_50%</source>
        <translation>z_50%</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="446"/>
        <source>z_97.5%</source>
        <translation>z_97.5%</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1056"/>
        <source>Kestrane %1: %2 tuning stage of %3 iterations, then a main run of %4; generator %5, tuning stream %6, main stream %7.</source>
        <translation>Kestrane %1: %3 回の調整段階を %2 回、続いて %4 回の本実行。生成器 %5、調整段階のストリーム %6、本実行のストリーム %7。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1061"/>
        <source>Kestrane %1: %2 tuning stages of %3 iterations, then a main run of %4; generator %5, tuning streams %6, main stream %7.</source>
        <translation>Kestrane %1: %3 回の調整段階を %2 回、続いて %4 回の本実行。生成器 %5、調整段階のストリーム %6、本実行のストリーム %7。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1068"/>
        <source>Rows left out for a missing x or y: %1. %2</source>
        <translation>x か y が欠けていて除いた行: %1 行。%2</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1073"/>
        <source>The chains worked from x less %1 and y less %2, and every draw of mu1 and mu2 has them added back.</source>
        <translation>連鎖は x から %1、y から %2 を引いた値で計算し、mu1 と mu2 のすべての抽出値にそれを足し戻しています。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="443"/>
        <location filename="../summary/RunSummary.cpp" line="1105"/>
        <source>mean</source>
        <translation>平均</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1102"/>
        <source>From the draws (95% intervals: 2.5% to 97.5% equal-tailed, hpd95 highest-density):</source>
        <translation>抽出値から（95% 区間: 2.5% ～ 97.5% は等裾、hpd95 は最高密度）:</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1106"/>
        <source>sd</source>
        <translation>標準偏差</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1107"/>
        <source>hpd95_lo</source>
        <translation>HPD95下限</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1108"/>
        <source>hpd95_hi</source>
        <translation>HPD95上限</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1112"/>
        <source>ess_bulk</source>
        <translation>バルクESS</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1113"/>
        <source>ess_tail</source>
        <translation>テールESS</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1114"/>
        <source>mcse_mean</source>
        <translation>MCSE平均</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1115"/>
        <source>mcse_50%</source>
        <translation>MCSE50%</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1116"/>
        <source>mcse_2.5%</source>
        <translation>MCSE2.5%</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1117"/>
        <source>mcse_97.5%</source>
        <translation>MCSE97.5%</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1118"/>
        <source>accept</source>
        <translation>採択率</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1119"/>
        <source>width</source>
        <translation>提案幅</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1173"/>
        <source>With %1 pairs these posterior moments do not exist (Inf):</source>
        <translation>%1 組では次の事後モーメントは存在しません（Inf）:</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1177"/>
        <source>  means: %1</source>
        <translation>  平均: %1</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1179"/>
        <source>  standard deviations: %1</source>
        <translation>  標準偏差: %1</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1182"/>
        <source>Quote their medians and 95% limits, not means or SDs.</source>
        <translation>平均や標準偏差ではなく、中央値と 95% 限界を示してください。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1204"/>
        <source>  %1: chain %2, mean %3 SE from the others&apos;; R-hat %4 without it</source>
        <translation>  %1: 連鎖 %2、平均が他の連鎖から %3 SE、除くと R-hat %4</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="937"/>
        <location filename="../summary/RunSummary.cpp" line="1154"/>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="959"/>
        <source>The Markov chain of %1 draws passed its convergence checks: split R-hat below %2 and bulk and tail effective sample sizes above %3 for every parameter.</source>
        <translation>%1 個の抽出値からなるマルコフ連鎖は収束の基準を満たした（すべてのパラメータで分割 R-hat が %2 未満、バルクとテールの有効サンプルサイズが %3 超）。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="964"/>
        <source>The Markov chain of %1 draws fell short of its convergence checks (split R-hat below %2, bulk and tail effective sample sizes above %3) for %4, so these figures are not reliable to the digits shown.</source>
        <translation>%1 個の抽出値からなるマルコフ連鎖は %4 で収束の基準（分割 R-hat が %2 未満、バルクとテールの有効サンプルサイズが %3 超）に届かず、これらの数値は表示された桁までは信頼できない。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="972"/>
        <source>The %1 Markov chains of %2 draws each passed their convergence checks: R-hat below %3 and bulk and tail effective sample sizes above %4 for every parameter, and no chain apart from the others.</source>
        <translation>各 %2 個の抽出値からなる %1 本のマルコフ連鎖は収束の基準を満たした（すべてのパラメータで R-hat が %3 未満、バルクとテールの有効サンプルサイズが %4 超、他と食い違う連鎖なし）。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="978"/>
        <source>The %1 Markov chains of %2 draws each fell short of their convergence checks (R-hat below %3, bulk and tail effective sample sizes above %4, no chain apart from the others) for %5, so these figures are not reliable to the digits shown.</source>
        <translation>各 %2 個の抽出値からなる %1 本のマルコフ連鎖は %5 で収束の基準（R-hat が %3 未満、バルクとテールの有効サンプルサイズが %4 超、他と食い違う連鎖なし）に届かず、これらの数値は表示された桁までは信頼できない。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1038"/>
        <source>a stretched beta prior of width %1 on ρ from −1 to 1</source>
        <translation>ρ に −1 から 1 の幅 %1 の伸張ベータ事前分布</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="272"/>
        <source>R-hat %1</source>
        <translation>R-hat %1</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="275"/>
        <source>bulk ESS %1</source>
        <translation>バルク ESS %1</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="278"/>
        <source>tail ESS %1</source>
        <translation>テール ESS %1</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1213"/>
        <location filename="../summary/RunSummary.cpp" line="1216"/>
        <source>  %1: %2</source>
        <translation>  %1: %2</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1227"/>
        <source>Verdict: R-hat below %1 and bulk and tail ESS above %2 for every parameter, and no chain disagrees with the others; the %3 chains are long enough for these figures.</source>
        <translation>判定: どのパラメータも R-hat が %1 未満、バルク ESS とテール ESS が %2 を超え、他と食い違う連鎖もありません。%3 本の連鎖はこれらの数値に十分な長さです。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1232"/>
        <source>Verdict: R-hat below %1 and bulk and tail ESS above %2 for every parameter; the chain is long enough for these figures.</source>
        <translation>判定: どのパラメータも R-hat が %1 未満、バルク ESS とテール ESS が %2 を超えています。この連鎖はこれらの数値に十分な長さです。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1269"/>
        <source>Verdict: R-hat below %1 and bulk and tail ESS above %2 for every parameter, but:</source>
        <translation>判定: すべてのパラメータで R-hat は %1 未満、バルク・テール ESS は %2 超ですが:</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1275"/>
        <source>The draws lie %1 or more SE from the exact posterior in:</source>
        <translation>次の行では抽出値が厳密な事後分布から %1 SE 以上離れています:</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1280"/>
        <source>The chain misses the posterior there: quote the exact figures.</source>
        <translation>そこでは連鎖が事後分布を捉えていません。厳密な数値を示してください。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1293"/>
        <source>Verdict: R-hat below %1 and bulk and tail ESS above %2 for every parameter, but not every chain agrees with the others.</source>
        <translation>判定: どのパラメータも R-hat が %1 未満、バルク ESS とテール ESS が %2 を超えていますが、他と食い違う連鎖があります。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1246"/>
        <source>Verdict: these fall short of R-hat below %1 and bulk and tail ESS above %2:</source>
        <translation>判定: 次のパラメータは R-hat %1 未満、バルク・テール ESS %2 超に届きません:</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1254"/>
        <source>Do not trust its figures to the digits shown.</source>
        <translation>その数値を表示された桁まで信用しないでください。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1257"/>
        <source>Do not trust their figures to the digits shown.</source>
        <translation>それらの数値を表示された桁まで信用しないでください。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1300"/>
        <source>This chain disagrees with the others:</source>
        <translation>次の連鎖は他の連鎖と食い違っています:</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1302"/>
        <source>These chains disagree with the others:</source>
        <translation>次の連鎖は他の連鎖と食い違っています:</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1308"/>
        <source>Look at its trace before you trust the figures over all chains.</source>
        <translation>全連鎖をまとめた数値を信用する前に、その連鎖のトレースを確かめてください。</translation>
    </message>
    <message>
        <location filename="../summary/RunSummary.cpp" line="1311"/>
        <source>Look at their traces before you trust the figures over all chains.</source>
        <translation>全連鎖をまとめた数値を信用する前に、それらの連鎖のトレースを確かめてください。</translation>
    </message>
</context>
<context>
    <name>Kestrane::SummaryWindow</name>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="87"/>
        <source>Summary</source>
        <translation>要約</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="93"/>
        <source>Save CSV...</source>
        <translation>CSV を保存...</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="96"/>
        <source>Copy text</source>
        <translation>文章をコピー</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="100"/>
        <source>Save figures...</source>
        <translation>図を保存...</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="108"/>
        <location filename="../app/SummaryWindow.cpp" line="246"/>
        <location filename="../app/SummaryWindow.cpp" line="254"/>
        <source>4 chains</source>
        <translation>4 連鎖</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="263"/>
        <source>4 chains (running...)</source>
        <translation>4 連鎖（実行中...）</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="292"/>
        <source>Save the summary as</source>
        <translation>要約の保存先</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="306"/>
        <source>Save the figures into the folder</source>
        <translation>図の保存先フォルダー</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="315"/>
        <source>The figures were saved in %1.</source>
        <translation>図を %1 に保存しました。</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="279"/>
        <source>%1 could not be saved: %2.</source>
        <translation>%1 を保存できませんでした: %2。</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="273"/>
        <source>The summary file &quot;%1&quot; is the data file or the report; writing the summary would destroy it. Choose another name for the summary.</source>
        <translation>要約のファイル &quot;%1&quot; はデータファイルまたは結果ファイルです。要約を書くとそのファイルが失われます。要約のファイルには別の名前を選んでください。</translation>
    </message>
</context>
<context>
    <name>kestrane-batch</name>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="516"/>
        <source>%1 needs a value</source>
        <translation>%1 には値が必要です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="110"/>
        <source>unknown parameter &quot;%1&quot; in --density (use mu1, mu2, sigma1, sigma2, rho)</source>
        <translation>--density に不明なパラメータ &quot;%1&quot; があります（mu1、mu2、sigma1、sigma2、rho を使ってください）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="77"/>
        <source>unknown format &quot;%1&quot; in --format (use marker or table)</source>
        <translation>--format に不明な形式 &quot;%1&quot; があります（marker または table を使ってください）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="92"/>
        <source>--columns needs two columns, x and y, such as --columns 2,3 or --columns height,weight, not &quot;%1&quot;</source>
        <translation>--columns には &quot;%1&quot; ではなく、--columns 2,3 や --columns height,weight のように x と y の 2 つの列が必要です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="58"/>
        <source>--size needs WIDTHxHEIGHT in pixels, each from %2 to %3 and at most %4 pixels in all, such as 800x600, not &quot;%1&quot;</source>
        <translation>--size には &quot;%1&quot; ではなく、800x600 のようにピクセル単位の 幅x高さ（それぞれ %2 から %3、合わせて最大 %4 ピクセル）が必要です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="66"/>
        <source>--size %1 is %2 pixels; a picture may have at most %3 pixels, such as 8192x8192</source>
        <translation>--size %1 は %2 ピクセルです。図は 8192x8192 のように最大 %3 ピクセルまでです</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="128"/>
        <source>--chains needs a whole number of chains from 1 to %1, not &quot;%2&quot;</source>
        <translation>--chains には 1 から %1 までの連鎖の数（整数）が必要です。&quot;%2&quot; は使えません</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="170"/>
        <source>--rho-prior needs uniform or beta:K with a width K above 0, such as beta:0.5 or beta:1/3, not &quot;%1&quot;</source>
        <translation>--rho-prior には uniform か、0 より大きい幅 K の beta:K（beta:0.5 や beta:1/3 など）が必要です。&quot;%1&quot; は使えません</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="187"/>
        <source>--exact-count needs a whole number of draws from %1 to %2, not &quot;%3&quot;</source>
        <translation>--exact-count には %1 から %2 までの整数の抽出値の数が必要です（&quot;%3&quot; ではなく）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="201"/>
        <source>--effect-prior-scale needs a positive number, such as 0.5, not &quot;%1&quot;</source>
        <translation>--effect-prior-scale には 0.5 のような正の数が必要です（&quot;%1&quot; ではなく）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="268"/>
        <source>--figure-size needs WIDTHxHEIGHT and a unit, cm, in or px, such as 8.5x6cm, not &quot;%1&quot;</source>
        <translation>--figure-size には 幅x高さ と単位（cm、in、px のいずれか）が必要です（例: 8.5x6cm）。&quot;%1&quot; は使えません</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="279"/>
        <source>--dpi needs a whole number of pixels to the inch from %1 to %2, not &quot;%3&quot;</source>
        <translation>--dpi には 1 インチあたりのピクセル数（%1 から %2 までの整数）が必要です。&quot;%3&quot; は使えません</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="299"/>
        <source>unknown order &quot;%1&quot; in --forest-order (use group or estimate)</source>
        <translation>--forest-order に不明な順序 &quot;%1&quot; があります（group または estimate を使ってください）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="221"/>
        <source>--group-range needs FIRST:LAST, the groups counted from 1, such as 1:50, not &quot;%1&quot;</source>
        <translation>--group-range には &quot;%1&quot; ではなく、1:50 のように 1 から数えたグループの 最初:最後 が必要です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="316"/>
        <source>read DATA as marker text (marker) or as a CSV or TSV table
(table); by default a name ending in .csv or .tsv is a table</source>
        <translation>DATA をマーカー形式のテキスト（marker）または CSV・TSV の表
（table）として読みます。既定では .csv または .tsv で終わる
名前のファイルが表です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="321"/>
        <source>the table&apos;s columns of x and y, by header name or 1-based
number; by default its first two columns of numbers</source>
        <translation>表の x と y の列を、見出しの名前か 1 から数えた番号で指定
します。既定では最初の 2 つの数値の列です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="325"/>
        <source>append one density block per name, in order, at the default
bandwidth; LIST is comma-separated names of mu1, mu2,
sigma1 (or sgm1), sigma2 (or sgm2) and rho</source>
        <translation>名前ごとに密度ブロックを既定の幅で順に追加します。LIST は
mu1、mu2、sigma1（または sgm1）、sigma2（または sgm2）、rho
の名前をコンマで区切ったものです</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="330"/>
        <source>run N chains (1 to 64, default 1), the others from dispersed
starts; the report comes from the first alone, the summary
from them all, and the draws file holds every chain</source>
        <translation>N 本の連鎖を実行します（1 から 64、既定は 1）。
2 本目以降は散らばった初期値から始めます。結果ファイルは
1 本目だけから、要約は全連鎖から作ります。抽出値の
ファイルには全連鎖が入ります</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="346"/>
        <source>the prior of rho: uniform (the default) or beta:K, the
stretched beta prior of width K &gt; 0 ((rho + 1) / 2 ~
Beta(1/K, 1/K); beta:1 is the uniform prior)</source>
        <translation>rho の事前分布: uniform（既定）か beta:K、幅 K &gt; 0 の
引き伸ばしベータ分布（(rho + 1) / 2 ~ Beta(1/K, 1/K)。
beta:1 は一様分布）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="351"/>
        <source>also write the main run&apos;s draws in chain order as CSV;
with -, to standard output</source>
        <translation>本実行の抽出値を連鎖の順に CSV でも書き出します。
- なら標準出力に書きます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="355"/>
        <source>also write the exact posterior&apos;s independent draws, which
the summary holds the chain against, as CSV</source>
        <translation>要約が連鎖と照らし合わせる厳密な事後分布の独立な
抽出値を CSV でも書き出します</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="359"/>
        <source>draw N independent draws of the exact posterior (1000 to
10000000, default 100000)</source>
        <translation>厳密な事後分布の独立な抽出値を N 個引きます（1000 から
10000000、既定は 100000）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="363"/>
        <source>the scale of the Cauchy prior on the standardised effect
d_z in the paired Bayes factor (default 0.7071)</source>
        <translation>対応のあるベイズ因子で標準化効果 d_z に置くコーシー
事前分布の尺度（既定は 0.7071）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="336"/>
        <source>analyse each group of the table&apos;s rows apart, one per value
of COLUMN (header name or 1-based number) in order of first
appearance; REPORT is then a folder of GROUP.report.txt</source>
        <translation>表の行を COLUMN（見出しの名前か 1 から数えた番号）の値ごとの
グループに分け、最初に現れた順に一つずつ分析します。このとき
REPORT は GROUP.report.txt を入れるフォルダーです</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="341"/>
        <source>with groups, analyse only groups FIRST to LAST (counted from
1), as a task of an array job does</source>
        <translation>グループの分析で、1 から数えて FIRST から LAST までのグループ
だけを分析します（配列ジョブの各タスク向け）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="367"/>
        <source>also write the main run&apos;s diagnostics (ESS, R-hat, MCSE,
shortest 95% interval) and settings as CSV; with -, to
standard output, as a table with a verdict on a terminal</source>
        <translation>本実行の診断（ESS、R-hat、MCSE、最短 95% 区間）と設定を
CSV でも書き出します。- なら標準出力に、端末では判定付きの
表として書きます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="372"/>
        <source>also write a paragraph of the results for a paper, in the
messages&apos; language, as UTF-8 text; with -, to standard
output</source>
        <translation>論文に引用できる結果の段落を、メッセージの言語の UTF-8
テキストでも書き出します。- なら標準出力に書きます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="382"/>
        <source>with groups, also write the pooled estimates of rho (a common
rho and random effects on Fisher&apos;s z) as CSV; with -, to
standard output, as a table on a terminal</source>
        <translation>グループごとの分析で、rho の統合推定値（共通の rho と
Fisher の z での変量効果）を CSV でも書き出します。- なら
標準出力に、端末では表として書きます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="388"/>
        <source>the forest plots&apos; lines in group order (group, the default)
or by their median of rho (estimate)</source>
        <translation>フォレストプロットの行をグループの順（group、既定）か
rho の中央値の順（estimate）に並べます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="392"/>
        <source>the pictures&apos; size in pixels (default: the density
windows&apos; maximised picture size)</source>
        <translation>図の大きさ（ピクセル。既定は密度ウィンドウを最大化したときの
図の大きさ）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="396"/>
        <source>the figures&apos; size: WIDTHxHEIGHT and a unit, cm, in or px
(default 8.5x6cm, a journal&apos;s column)</source>
        <translation>論文用の図の大きさ: 幅x高さ と単位（cm、in、px）
（既定 8.5x6cm、学術誌の 1 段幅）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="400"/>
        <source>the figures&apos; pixels to the inch (72 to 2400, default 300)</source>
        <translation>論文用の図の解像度（ppi、72 から 2400、既定 300）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="402"/>
        <source>show the program&apos;s version</source>
        <translation>プログラムの版を表示します</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="404"/>
        <source>show this text</source>
        <translation>この説明を表示します</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="428"/>
        <source>--pool applies to a run over groups only</source>
        <translation>--pool はグループごとの分析でのみ使えます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="430"/>
        <source>--forest-order applies to --plots in a run over groups only</source>
        <translation>--forest-order はグループごとの分析の --plots でのみ使えます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="434"/>
        <source>--pool - cannot go to standard output with --summary - or --text -</source>
        <translation>--pool - を --summary - や --text - と一緒に標準出力に書くことはできません</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="453"/>
        <source>--summary - and --text - cannot both go to standard output</source>
        <translation>--summary - と --text - を両方とも標準出力に書くことはできません</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="441"/>
        <source>--figure-size and --dpi apply to --plots only</source>
        <translation>--figure-size と --dpi は --plots と一緒にだけ使えます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="446"/>
        <source>The figures would be %1x%2 pixels; each way they need %3 to %4, and %5 pixels at most in all</source>
        <translation>図は %1x%2 ピクセルになります。縦横それぞれ %3 から %4 ピクセル、合計 %5 ピクセル以下でなければなりません</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="457"/>
        <source>--group applies to a table only (a .csv or .tsv file, or --format table)</source>
        <translation>--group は表（.csv または .tsv のファイル、または --format table）にだけ使えます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="508"/>
        <source>unknown option %1</source>
        <translation>不明なオプション %1</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="526"/>
        <source>DATA and REPORT are needed</source>
        <translation>DATA と REPORT が必要です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="527"/>
        <source>too many arguments</source>
        <translation>引数が多すぎます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="555"/>
        <source>usage:</source>
        <translation>使い方:</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="580"/>
        <source>Estimates mu1, mu2, sigma1, sigma2 and rho of a bivariate normal distribution
from the pairs in DATA and writes the report to REPORT (code page 932, CR LF),
replacing a file of that name. The report ends with the density block of mu1.
</source>
        <translation>DATA の組から 2 変量正規分布の mu1、mu2、sigma1、sigma2、rho を推定し、
結果を REPORT（コードページ 932、CR LF）に書き出します。同じ名前のファイルは
置き換えます。結果ファイルは mu1 の密度ブロックで終わります。
</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="605"/>
        <source>Exit status: 0 done, 1 data file refused, 2 bad usage, 3 a file could not be written,
4 the tuning stages did not settle (the report holds their blocks), 5 some groups
were refused or did not settle (the others were analysed).
</source>
        <translation>終了ステータス: 0 完了、1 データファイルを拒否、2 使い方の誤り、3 ファイルを
書けなかった、4 調整段階が収束しなかった（結果ファイルにはその段階のブロックが
残ります）、5 拒否されたか収束しなかったグループがあった（ほかのグループは
分析しました）。
</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="438"/>
        <source>--size applies to --plots only</source>
        <translation>--size は --plots とともにだけ使えます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="377"/>
        <source>also draw the five density pictures, a trace per
parameter, an overview and a figure for a paper per
parameter into the folder DIR, as PNG, SVG and PDF</source>
        <translation>5 つの密度の図、パラメータごとのトレース、概観、パラメータ
ごとの論文用の図も PNG、SVG、PDF でフォルダー DIR に描きます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="462"/>
        <source>--columns applies to a table only (a .csv or .tsv file, or --format table)</source>
        <translation>--columns は表（.csv または .tsv のファイル、または --format table）にだけ使えます</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="183"/>
        <source>The data file &quot;%1&quot; has %2 columns of numbers (%3), so which two are x and y is not clear; name them with --columns, such as %4.</source>
        <translation>データファイル &quot;%1&quot; には数値の列が %2 列（%3）あり、どの 2 列が x と y か決められません。--columns で指定してください（例: %4）。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="195"/>
        <source>The data file &quot;%1&quot; has no header row: x and y are its columns %2 and %3.</source>
        <translation>データファイル &quot;%1&quot; には見出し行がありません。x と y は %2 列目と %3 列目です。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="201"/>
        <source>The data file &quot;%1&quot;: x and y are its columns &quot;%2&quot; and &quot;%3&quot;.</source>
        <translation>データファイル &quot;%1&quot;: x と y は列 &quot;%2&quot; と &quot;%3&quot; です。</translation>
    </message>
    <message>
        <location filename="../input/InputMessages.cpp" line="50"/>
        <source>Column %1 holds row numbers (it has no name, or 1, 2, 3, ... in order) and was left out.</source>
        <translation>%1 列目は行番号（名前がないか、1, 2, 3, ... と順に並ぶ列）とみなし、使いませんでした。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="431"/>
        <source>The text file &quot;%1&quot; is the data file, the report, the draws or the summary file; writing the text would destroy it. Choose another name for the text.</source>
        <translation>テキストのファイル &quot;%1&quot; はデータファイル、結果ファイル、抽出値のファイル、または要約のファイルです。テキストを書くとそのファイルが失われます。テキストのファイルには別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="478"/>
        <source>The text file &quot;%1&quot; cannot be written: %2.</source>
        <translation>テキストのファイル &quot;%1&quot; に書き込めません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="589"/>
        <source>The text file &quot;%1&quot; could not be written completely: %2.</source>
        <translation>テキストのファイル &quot;%1&quot; を完全には書き込めませんでした: %2。</translation>
    </message>
    <message>
        <location filename="../input/InputMessages.cpp" line="57"/>
        <source>Column %1 was left out: its name says that it identifies the rows (an ID or a number), not a measure.</source>
        <translation>列 %1 は、名前から行の識別子（ID や番号）であって測定値ではないと判断し、使いませんでした。</translation>
    </message>
    <message>
        <location filename="../input/InputMessages.cpp" line="66"/>
        <source>Column %1 was left out: its values are distinct whole numbers that run down with the rows, as the numbers that identify rows do.</source>
        <translation>列 %1 は、値が行とともに減っていく互いに異なる整数で、行を識別する番号と同じ形なので、使いませんでした。</translation>
    </message>
    <message>
        <location filename="../input/InputMessages.cpp" line="72"/>
        <source>Column %1 was left out: its values are distinct whole numbers that run up with the rows, as the numbers that identify rows do.</source>
        <translation>列 %1 は、値が行とともに増えていく互いに異なる整数で、行を識別する番号と同じ形なので、使いませんでした。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="480"/>
        <source>The exact draws file &quot;%1&quot; cannot be written: %2.</source>
        <translation>厳密な抽出値のファイル &quot;%1&quot; に書き込めません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="689"/>
        <source>The exact draws file &quot;%1&quot; could not be written completely: %2.</source>
        <translation>厳密な抽出値のファイル &quot;%1&quot; を最後まで書き込めませんでした: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="867"/>
        <source>--plots is not available here</source>
        <translation>ここでは --plots は使えません</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="418"/>
        <source>The summary file &quot;%1&quot; is the data file, the report or the draws file; writing the summary would destroy it. Choose another name for the summary.</source>
        <translation>要約のファイル &quot;%1&quot; はデータファイル、結果ファイル、または抽出値のファイルです。要約を書くとそのファイルが失われます。要約のファイルには別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="350"/>
        <source>The report &quot;%1&quot; and the draws file &quot;%2&quot; both go to standard output and would be written into each other. Write one of them to a file.</source>
        <translation>結果ファイル &quot;%1&quot; と抽出値のファイル &quot;%2&quot; がどちらも標準出力に向かっており、互いに混ざって書かれてしまいます。どちらかをファイルに書いてください。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="357"/>
        <source>The report &quot;%1&quot; and the summary &quot;%2&quot; both go to standard output and would be written into each other. Write one of them to a file.</source>
        <translation>結果ファイル &quot;%1&quot; と要約 &quot;%2&quot; がどちらも標準出力に向かっており、互いに混ざって書かれてしまいます。どちらかをファイルに書いてください。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="364"/>
        <source>The draws file &quot;%1&quot; and the summary &quot;%2&quot; both go to standard output and would be written into each other. Write one of them to a file.</source>
        <translation>抽出値のファイル &quot;%1&quot; と要約 &quot;%2&quot; がどちらも標準出力に向かっており、互いに混ざって書かれてしまいます。どちらかをファイルに書いてください。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="375"/>
        <source>The report &quot;%1&quot; and the text &quot;%2&quot; both go to standard output and would be written into each other. Write one of them to a file.</source>
        <translation>結果ファイル &quot;%1&quot; と結果の文章 &quot;%2&quot; がどちらも標準出力に向かっており、互いに混ざって書かれてしまいます。どちらかをファイルに書いてください。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="382"/>
        <source>The draws file &quot;%1&quot; and the text &quot;%2&quot; both go to standard output and would be written into each other. Write one of them to a file.</source>
        <translation>抽出値のファイル &quot;%1&quot; と結果の文章 &quot;%2&quot; がどちらも標準出力に向かっており、互いに混ざって書かれてしまいます。どちらかをファイルに書いてください。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="390"/>
        <source>The exact draws file &quot;%1&quot; and another output both go to standard output and would be written into each other. Write one of them to a file.</source>
        <translation>厳密な抽出値のファイル &quot;%1&quot; と別の出力がどちらも標準出力に向かっており、互いに混ざって書かれてしまいます。どちらかをファイルに書いてください。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="445"/>
        <source>The exact draws file &quot;%1&quot; is the data file, the report, the draws file, the summary or the text file; writing the exact draws would destroy it. Choose another name for them.</source>
        <translation>厳密な抽出値のファイル &quot;%1&quot; はデータファイル、結果ファイル、抽出値のファイル、要約またはテキストのファイルです。書き込むと壊れます。別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="474"/>
        <source>The draws file &quot;%1&quot; cannot be written: %2.</source>
        <translation>抽出値のファイル &quot;%1&quot; に書き込めません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="476"/>
        <location filename="../batch/GroupRun.cpp" line="556"/>
        <source>The summary file &quot;%1&quot; cannot be written: %2.</source>
        <translation>要約のファイル &quot;%1&quot; に書き込めません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="494"/>
        <source>The pictures folder &quot;%1&quot; cannot be made: %2.</source>
        <translation>図のフォルダー &quot;%1&quot; を作れません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="653"/>
        <source>Chain %1 was stopped after %2 tuning stages: its proposal widths did not settle. The report, from chain 1 alone, is complete; nothing else was written.</source>
        <translation>連鎖 %1 は調整段階を %2 回行っても提案分布の幅が定まらなかったため、止めました。連鎖 1 だけから作った結果ファイルは完全ですが、ほかには何も書いていません。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="672"/>
        <source>The draws file &quot;%1&quot; could not be written completely: %2.</source>
        <translation>抽出値のファイル &quot;%1&quot; を完全には書き込めませんでした: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="883"/>
        <source>--group-range applies to groups only (--group, or a folder as DATA)</source>
        <translation>--group-range はグループの分析（--group、または DATA にフォルダー）にだけ使えます</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="579"/>
        <location filename="../batch/GroupRun.cpp" line="720"/>
        <source>The summary file &quot;%1&quot; could not be written completely: %2.</source>
        <translation>要約のファイル &quot;%1&quot; を完全には書き込めませんでした: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="628"/>
        <source>The draws of %1 do not vary; no density block was written for it.</source>
        <translation>%1 の抽出値にばらつきがないため、その密度ブロックは書きませんでした。</translation>
    </message>
    <message>
        <location filename="../output/ReplacingFile.cpp" line="99"/>
        <source>The draws file &quot;%1&quot; is the data file itself; writing the draws would destroy the data. Choose another name for the draws.</source>
        <translation>抽出値のファイル &quot;%1&quot; はデータファイルそのものです。抽出値を書くとデータが失われます。抽出値のファイルには別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../output/ReplacingFile.cpp" line="106"/>
        <source>The draws file &quot;%1&quot; is the report file; the draws and the report cannot share one file. Choose another name for the draws.</source>
        <translation>抽出値のファイル &quot;%1&quot; は結果ファイルです。抽出値と結果は 1 つのファイルを共有できません。抽出値のファイルには別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../output/ReplacingFile.cpp" line="151"/>
        <source>The picture &quot;%1&quot; is the data file &quot;%2&quot;; drawing the pictures would destroy the data. Choose another folder for the pictures.</source>
        <translation>図 &quot;%1&quot; はデータファイル &quot;%2&quot; です。図を描くとデータが失われます。図には別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <location filename="../output/ReplacingFile.cpp" line="154"/>
        <source>The picture &quot;%1&quot; is the report &quot;%2&quot;; the pictures and the report cannot share one file. Choose another folder for the pictures.</source>
        <translation>図 &quot;%1&quot; は結果ファイル &quot;%2&quot; です。図と結果は 1 つのファイルを共有できません。図には別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <location filename="../output/ReplacingFile.cpp" line="158"/>
        <source>The picture &quot;%1&quot; is the draws file &quot;%2&quot;; the pictures and the draws cannot share one file. Choose another folder for the pictures.</source>
        <translation>図 &quot;%1&quot; は抽出値のファイル &quot;%2&quot; です。図と抽出値は 1 つのファイルを共有できません。図には別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <location filename="../output/ReplacingFile.cpp" line="162"/>
        <source>The picture &quot;%1&quot; is the summary file &quot;%2&quot;; the pictures and the summary cannot share one file. Choose another folder for the pictures.</source>
        <translation>図 &quot;%1&quot; は要約のファイル &quot;%2&quot; です。図と要約は 1 つのファイルを共有できません。図には別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <location filename="../output/ReplacingFile.cpp" line="166"/>
        <source>The picture &quot;%1&quot; is the text file &quot;%2&quot;; the pictures and the text cannot share one file. Choose another folder for the pictures.</source>
        <translation>図 &quot;%1&quot; はテキストのファイル &quot;%2&quot; です。図とテキストは 1 つのファイルを共有できません。図には別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <location filename="../output/ReplacingFile.cpp" line="171"/>
        <source>The picture &quot;%1&quot; is the exact draws file &quot;%2&quot;; the pictures and the exact draws cannot share one file. Choose another folder for the pictures.</source>
        <translation>図 &quot;%1&quot; は厳密な抽出値のファイル &quot;%2&quot; です。図と厳密な抽出値は 1 つのファイルを共有できません。図には別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <location filename="../output/ReplacingFile.cpp" line="522"/>
        <source>Standard output cannot be written: %1.</source>
        <translation>標準出力に書き込めません: %1。</translation>
    </message>
    <message>
        <location filename="../graphs/PlotWriter.cpp" line="71"/>
        <source>The picture &quot;%1&quot; cannot be written: %2.</source>
        <translation>図 &quot;%1&quot; を書き込めません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/PlotModule.cpp" line="37"/>
        <source>the picture module &quot;%1&quot; cannot be loaded: %2</source>
        <translation>図のモジュール &quot;%1&quot; を読み込めません: %2</translation>
    </message>
    <message>
        <location filename="../batch/PooledEstimates.cpp" line="107"/>
        <source>median</source>
        <translation>中央値</translation>
    </message>
    <message>
        <location filename="../batch/PooledEstimates.cpp" line="122"/>
        <source>Pooled estimates over %1 groups:</source>
        <translation>%1 グループの統合推定値:</translation>
    </message>
    <message>
        <location filename="../batch/PooledEstimates.cpp" line="127"/>
        <source>Priors: common_rho %1; the random effects %2. BF10 is the Bayes factor of a common rho != 0 against rho = 0.</source>
        <translation>事前分布: common_rho は %1、変量効果は %2。BF10 は rho = 0 に対する共通の rho != 0 のベイズ因子です。</translation>
    </message>
    <message>
        <location filename="../batch/PooledEstimates.cpp" line="141"/>
        <source>The pool file &quot;%1&quot; is the data file, the report, a draws file, the summary or the text file; writing the pooled estimates would destroy it. Choose another name for them.</source>
        <translation>統合推定値のファイル &quot;%1&quot; はデータファイル、結果ファイル、抽出値のファイル、要約のファイル、またはテキストのファイルです。統合推定値を書くとそのファイルが失われます。統合推定値のファイルには別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/PooledEstimates.cpp" line="170"/>
        <source>The pool file &quot;%1&quot; cannot be written: %2.</source>
        <translation>統合推定値のファイル &quot;%1&quot; に書き込めません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/PooledEstimates.cpp" line="175"/>
        <source>The pool file &quot;%1&quot; could not be written completely: %2.</source>
        <translation>統合推定値のファイル &quot;%1&quot; を完全には書き込めませんでした: %2。</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="149"/>
        <source>The folder &quot;%1&quot; cannot be read: %2.</source>
        <translation>フォルダー &quot;%1&quot; を読めません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="221"/>
        <source>The data file &quot;%1&quot; has no column &quot;%2&quot; for --group.</source>
        <translation>データファイル &quot;%1&quot; には --group の列 &quot;%2&quot; がありません。</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="236"/>
        <source>The data file &quot;%1&quot;, line %2: the group column &quot;%3&quot; is empty.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: グループの列 &quot;%3&quot; が空です。</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="265"/>
        <source>The group column &quot;%1&quot; cannot be x or y.</source>
        <translation>グループの列 &quot;%1&quot; は x や y にできません。</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="347"/>
        <source>about %1 min</source>
        <translation>約 %1 分</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="349"/>
        <source>about %1 s</source>
        <translation>約 %1 秒</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="406"/>
        <source>&quot;%1&quot; is one of the groups&apos; data files; writing it would destroy it. Choose folders for the outputs apart from the data.</source>
        <translation>&quot;%1&quot; はグループのデータファイルの一つで、書くと壊してしまいます。出力にはデータとは別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="476"/>
        <source>with groups, --draws and --text name folders, not &quot;%1&quot;</source>
        <translation>グループの分析では --draws と --text にはフォルダーを指定します。&quot;%1&quot; は使えません</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="482"/>
        <source>--exact-draws applies to a run of one data set</source>
        <translation>--exact-draws は 1 つのデータの分析にだけ使えます</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="509"/>
        <source>The folder &quot;%1&quot; holds no .txt, .csv or .tsv file.</source>
        <translation>フォルダー &quot;%1&quot; には .txt、.csv、.tsv のファイルがありません。</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="541"/>
        <source>The folder &quot;%1&quot; cannot be made: %2.</source>
        <translation>フォルダー &quot;%1&quot; を作れません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="598"/>
        <source>%1 of %2 groups done</source>
        <translation>%2 グループ中 %1 完了</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="602"/>
        <source>%1 of %2 groups done, %3 left</source>
        <translation>%2 グループ中 %1 完了、残り%3</translation>
    </message>
    <message>
        <location filename="../batch/GroupRun.cpp" line="731"/>
        <source>%1 of %2 groups were analysed, %3 refused.</source>
        <translation>%2 グループ中 %1 グループを分析しました（拒否 %3）。</translation>
    </message>
</context>
</TS>
