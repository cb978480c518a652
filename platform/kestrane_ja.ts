<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Kestrane::AnalysisRun</name>
    <message>
        <location filename="../analysis/AnalysisRun.cpp" line="203"/>
        <source>The analysis was stopped after %1 tuning stages: the proposal widths did not settle. The report holds the stage blocks written so far.</source>
        <translation>調整段階を %1 回行っても提案分布の幅が定まらなかったため、分析を止めました。結果ファイルには、それまでに書いた段階のブロックが残っています。</translation>
    </message>
</context>
<context>
    <name>Kestrane::ColumnDialog</name>
    <message>
        <location filename="../app/ColumnDialog.cpp" line="20"/>
        <source>Columns of x and y</source>
        <translation>x と y の列</translation>
    </message>
    <message>
        <location filename="../app/ColumnDialog.cpp" line="22"/>
        <source>x (mu1, sigma1):</source>
        <translation>x（mu1、sigma1）:</translation>
    </message>
    <message>
        <location filename="../app/ColumnDialog.cpp" line="26"/>
        <source>y (mu2, sigma2):</source>
        <translation>y（mu2、sigma2）:</translation>
    </message>
    <message>
        <location filename="../app/ColumnDialog.cpp" line="31"/>
        <source>column %1</source>
        <translation>%1 列目</translation>
    </message>
</context>
<context>
    <name>Kestrane::DataError</name>
    <message>
        <location filename="../analysis/DataError.cpp" line="21"/>
        <source>The data file &quot;%1&quot;: it is a folder, not a file.</source>
        <translation>データファイル &quot;%1&quot;: ファイルではなくフォルダーです。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="23"/>
        <source>The data file &quot;%1&quot;: the file cannot be opened for reading.</source>
        <translation>データファイル &quot;%1&quot;: ファイルを読み込み用に開けません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="26"/>
        <source>The data file &quot;%1&quot;: the file is larger than 256 MiB, far more than any table of pairs; it cannot be a table of data.</source>
        <translation>データファイル &quot;%1&quot;: ファイルが 256 MiB を超えています。組の表としては大きすぎるため、データの表ではありえません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="31"/>
        <source>The data file &quot;%1&quot;: the file could not be read to its end.</source>
        <translation>データファイル &quot;%1&quot;: ファイルを最後まで読めませんでした。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="34"/>
        <source>The data file &quot;%1&quot;: the file is neither UTF-8 nor Shift-JIS (code page 932) text.</source>
        <translation>データファイル &quot;%1&quot;: ファイルは UTF-8 のテキストでも Shift-JIS（コードページ 932）のテキストでもありません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="38"/>
        <source>The data file &quot;%1&quot;, line %2: a quoted field begins here and its closing quote never comes.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 引用符で囲まれたフィールドがここで始まっていますが、閉じる引用符がありません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="42"/>
        <source>The data file &quot;%1&quot;: it has %2 columns of numbers; two are needed, x and y.</source>
        <translation>データファイル &quot;%1&quot;: 数値の列が %2 列しかありません。x と y の 2 列が必要です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="45"/>
        <source>The data file &quot;%1&quot;: it has 1 column of numbers; two are needed, x and y.</source>
        <translation>データファイル &quot;%1&quot;: 数値の列が 1 列しかありません。x と y の 2 列が必要です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="48"/>
        <source>The data file &quot;%1&quot;: the columns &quot;%2&quot; are not two names or numbers separated by a comma.</source>
        <translation>データファイル &quot;%1&quot;: 列の指定 &quot;%2&quot; が、コンマで区切った 2 つの名前または番号になっていません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="52"/>
        <source>The data file &quot;%1&quot;: it has no column &quot;%2&quot;; its columns are %3.</source>
        <translation>データファイル &quot;%1&quot;: 列 &quot;%2&quot; がありません。列は %3 です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="55"/>
        <source>The data file &quot;%1&quot;: x and y name the same column, &quot;%2&quot;.</source>
        <translation>データファイル &quot;%1&quot;: x と y に同じ列 &quot;%2&quot; が指定されています。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="58"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; in column &quot;%4&quot; is not a number.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 列 &quot;%4&quot; の &quot;%3&quot; は数値ではありません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="61"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; in column &quot;%4&quot; is not a number; the other numbers of this table have the comma as decimal separator.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 列 &quot;%4&quot; の &quot;%3&quot; は数値ではありません。この表のほかの数値は小数点にコンマを使っています。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="66"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; in column &quot;%4&quot; is not a number; outside a table separated by semicolons, numbers have the full stop as decimal separator.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 列 &quot;%4&quot; の &quot;%3&quot; は数値ではありません。セミコロン区切りの表以外では、小数点はピリオドです。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="71"/>
        <source>The data file &quot;%1&quot;: it holds %2 pairs with both values in columns &quot;%3&quot; and &quot;%4&quot;; at least %5 are needed to estimate a correlation.</source>
        <translation>データファイル &quot;%1&quot;: 列 &quot;%3&quot; と &quot;%4&quot; の両方に値がある組は %2 組だけです。相関を推定するには少なくとも %5 組が必要です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="76"/>
        <source>The data file &quot;%1&quot;: it holds 1 pair with both values in columns &quot;%2&quot; and &quot;%3&quot;; at least %4 are needed to estimate a correlation.</source>
        <translation>データファイル &quot;%1&quot;: 列 &quot;%2&quot; と &quot;%3&quot; の両方に値がある組は 1 組だけです。相関を推定するには少なくとも %4 組が必要です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="81"/>
        <source>The data file &quot;%1&quot;: %2 rows lack x or y (an empty field, &quot;NA&quot; or &quot;.&quot;) and were left out; %3 pairs remain.</source>
        <translation>データファイル &quot;%1&quot;: x または y のない行（空のフィールド、&quot;NA&quot; または &quot;.&quot;）が %2 行あり、除外しました。残りは %3 組です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="86"/>
        <source>The data file &quot;%1&quot;: 1 row lacks x or y (an empty field, &quot;NA&quot; or &quot;.&quot;) and was left out; %2 pairs remain.</source>
        <translation>データファイル &quot;%1&quot;: x または y のない行（空のフィールド、&quot;NA&quot; または &quot;.&quot;）が 1 行あり、除外しました。残りは %2 組です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="91"/>
        <source>The data file &quot;%1&quot;, line %2: the row holds more than %3 fields, more columns than a spreadsheet has; this is not a table of data.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: この行には %3 を超えるフィールドがあり、表計算ソフトの列数より多いため、データの表ではありません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="95"/>
        <source>The data file &quot;%1&quot;, line %2: the first row mixes a number and a name in the columns of x and y: as a header row, the number &quot;%3&quot; would be a column name; as data, &quot;%4&quot; is not a number. Mend the row so that it holds names only or numbers only.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 最初の行の x と y の列に数値と名前が混在しています。見出し行とすると数値 &quot;%3&quot; が列名になり、データとすると &quot;%4&quot; は数値ではありません。名前だけ、または数値だけの行に直してください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="101"/>
        <source>The data file &quot;%1&quot;: the numbers of the columns of x and y mix two decimal separators: line %2 has the full stop (&quot;%3&quot;), line %4 the comma (&quot;%5&quot;). Save the table with one decimal separator throughout.</source>
        <translation>データファイル &quot;%1&quot;: x と y の列の数値に 2 種類の小数点が混在しています。%2 行目はピリオド（&quot;%3&quot;）、%4 行目はコンマ（&quot;%5&quot;）です。小数点を一方にそろえて表を保存してください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="107"/>
        <source>The data file &quot;%1&quot;: the file looks like UTF-16 text without a byte-order mark, which cannot be read for certain. Save it as UTF-8 (&quot;CSV UTF-8&quot; in a spreadsheet) or as UTF-16 with a byte-order mark (&quot;Unicode text&quot;).</source>
        <translation>データファイル &quot;%1&quot;: バイト順マークのない UTF-16 のテキストのようで、確実には読めません。UTF-8（表計算ソフトの &quot;CSV UTF-8&quot;）か、バイト順マーク付きの UTF-16（&quot;Unicode テキスト&quot;）で保存してください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="113"/>
        <source>The data file &quot;%1&quot;: the file begins with the byte-order mark of %2 but is not valid %2 text.</source>
        <translation>データファイル &quot;%1&quot;: %2 のバイト順マークで始まっていますが、正しい %2 のテキストではありません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="118"/>
        <source>The data file &quot;%1&quot;: apart from column %2, which holds row numbers (it has no name, or 1, 2, 3, ... in order), it has fewer than two columns of numbers; two are needed, x and y.</source>
        <translation>データファイル &quot;%1&quot;: 行番号の列（名前がないか、1, 2, 3, ... と順に並ぶ列）である %2 列目のほかに、数値の列が 2 列ありません。x と y の 2 列が必要です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="123"/>
        <source>The data file &quot;%1&quot; cannot be read: %2.</source>
        <translation>データファイル &quot;%1&quot; を読めません: %2。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="125"/>
        <source>The data file &quot;%1&quot;, line %2: the file could not be read to its end (%3).</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: ファイルを最後まで読めませんでした（%3）。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="128"/>
        <source>The data file &quot;%1&quot;, line %2: the line runs on for more than %3 MiB without a line end; no line of a data file is that long, so this is not a data file (a device or a binary file?).</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 行末のないまま %3 MiB を超えて行が続いています。データファイルの行がこれほど長いことはないので、これはデータファイルではありません（デバイスかバイナリファイルでは?）。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="133"/>
        <source>The data file &quot;%1&quot;, line %2: it is not a regular file but a pipe or a device, and it sent more than %3 MiB without the end of the data; no data file is that long. Save the data in a regular file and choose that one.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 通常のファイルではなくパイプかデバイスで、データの終わりのないまま %3 MiB を超えて送ってきました。これほど長いデータファイルはありません。データを通常のファイルに保存して、そのファイルを選んでください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="138"/>
        <source>The data file &quot;%1&quot;: no start marker was found: the data must follow a line whose first character is &quot;/&quot;.</source>
        <translation>データファイル &quot;%1&quot;: 開始マーカーが見つかりません。データは最初の文字が &quot;/&quot; の行の後に置いてください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="142"/>
        <source>The data file &quot;%1&quot;: no end marker was found: after the start marker on line %2, no line begins with &quot;/&quot; to end the data.</source>
        <translation>データファイル &quot;%1&quot;: 終了マーカーが見つかりません。%2 行目の開始マーカーの後に、データを終える &quot;/&quot; で始まる行がありません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="146"/>
        <source>The data file &quot;%1&quot;, line %2: the line is not valid Shift-JIS (code page 932) text.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: この行は正しい Shift-JIS（コードページ 932）のテキストではありません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="150"/>
        <source>The data file &quot;%1&quot;, line %2: the data block holds more lines than can be counted.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: データの行が数えきれないほど多くあります。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="154"/>
        <source>The data file &quot;%1&quot;, line %2: the line is empty; every line between the two marker lines must hold two numbers, x and y.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 行が空です。2 つのマーカー行の間の各行には x と y の 2 つの数値が必要です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="158"/>
        <source>The data file &quot;%1&quot;, line %2: the line holds no field; every line between the two marker lines must hold two numbers, x and y.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 行にフィールドがありません。2 つのマーカー行の間の各行には x と y の 2 つの数値が必要です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="162"/>
        <source>The data file &quot;%1&quot;, line %2: the line holds only one field, &quot;%3&quot;; every line between the two marker lines must hold two numbers, x and y.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: 行のフィールドは &quot;%3&quot; の 1 つだけです。2 つのマーカー行の間の各行には x と y の 2 つの数値が必要です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="166"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; is not a number.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: &quot;%3&quot; は数値ではありません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="169"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; is not a number in the locale in force (%4), whose decimal separator is &quot;%5&quot;.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: &quot;%3&quot; は、現在のロケール（%4）では数値ではありません。このロケールの小数点は &quot;%5&quot; です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="173"/>
        <source>The data file &quot;%1&quot;: the first variable has no spread: all its values are equal.</source>
        <translation>データファイル &quot;%1&quot;: 1 つ目の変数にばらつきがありません。値がすべて等しくなっています。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="177"/>
        <source>The data file &quot;%1&quot;: the second variable has no spread: all its values are equal.</source>
        <translation>データファイル &quot;%1&quot;: 2 つ目の変数にばらつきがありません。値がすべて等しくなっています。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="181"/>
        <source>The data file &quot;%1&quot;: the values of the first variable differ, but they are so close to zero that the squares of their deviations from the mean underflow to zero, so their spread cannot be computed. Multiply the variable by a large power of ten (1e200, say) and read the results in that unit.</source>
        <translation>データファイル &quot;%1&quot;: 1 つ目の変数の値は異なりますが、0 に近すぎて平均からの偏差の 2 乗が 0 にアンダーフローするため、ばらつきを計算できません。変数に 10 の大きなべき（たとえば 1e200）を掛け、結果をその単位で読んでください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="187"/>
        <source>The data file &quot;%1&quot;: the values of the second variable differ, but they are so close to zero that the squares of their deviations from the mean underflow to zero, so their spread cannot be computed. Multiply the variable by a large power of ten (1e200, say) and read the results in that unit.</source>
        <translation>データファイル &quot;%1&quot;: 2 つ目の変数の値は異なりますが、0 に近すぎて平均からの偏差の 2 乗が 0 にアンダーフローするため、ばらつきを計算できません。変数に 10 の大きなべき（たとえば 1e200）を掛け、結果をその単位で読んでください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="193"/>
        <source>The data file &quot;%1&quot;: the spread of the first variable cannot be computed: its values are too large.</source>
        <translation>データファイル &quot;%1&quot;: 1 つ目の変数のばらつきを計算できません。値が大きすぎます。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="196"/>
        <source>The data file &quot;%1&quot;: the spread of the second variable cannot be computed: its values are too large.</source>
        <translation>データファイル &quot;%1&quot;: 2 つ目の変数のばらつきを計算できません。値が大きすぎます。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="199"/>
        <source>The data file &quot;%1&quot;: the two variables are perfectly correlated (the points lie on a straight line), so there is no correlation to estimate.</source>
        <translation>データファイル &quot;%1&quot;: 2 つの変数は完全に相関しています（点が一直線上にあります）。推定する相関がありません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="203"/>
        <source>The data file &quot;%1&quot;: the values are too large: their sums of squares overflow, so the likelihood cannot be computed.</source>
        <translation>データファイル &quot;%1&quot;: 値が大きすぎます。平方和がオーバーフローするため、尤度を計算できません。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="207"/>
        <source>The data file &quot;%1&quot;: the values of the first variable are very large compared with their spread (their mean is 67108864 or more times their standard deviation), so the sums of squares the likelihood is computed from cannot resolve the spread. Subtract a constant close to the mean from every value of the first variable and analyse the differences.</source>
        <translation>データファイル &quot;%1&quot;: 1 つ目の変数の値がばらつきに比べて非常に大きく（平均が標準偏差の 67108864 倍以上）、尤度の計算に使う平方和ではばらつきを区別できません。1 つ目の変数のすべての値から平均に近い定数を引き、その差を分析してください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="214"/>
        <source>The data file &quot;%1&quot;: the values of the second variable are very large compared with their spread (their mean is 67108864 or more times their standard deviation), so the sums of squares the likelihood is computed from cannot resolve the spread. Subtract a constant close to the mean from every value of the second variable and analyse the differences.</source>
        <translation>データファイル &quot;%1&quot;: 2 つ目の変数の値がばらつきに比べて非常に大きく（平均が標準偏差の 67108864 倍以上）、尤度の計算に使う平方和ではばらつきを区別できません。2 つ目の変数のすべての値から平均に近い定数を引き、その差を分析してください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="221"/>
        <source>The report file &quot;%1&quot; is the data file itself; writing the report would destroy the data. Choose another name for the report.</source>
        <translation>結果ファイル &quot;%1&quot; はデータファイルそのものです。結果を書くとデータが失われます。結果ファイルには別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="225"/>
        <source>The data file &quot;%1&quot;: it holds %2 pairs between its markers; at least %3 are needed to estimate a correlation.</source>
        <translation>データファイル &quot;%1&quot;: マーカーの間の組は %2 組だけです。相関を推定するには少なくとも %3 組が必要です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="229"/>
        <source>The data file &quot;%1&quot;: it holds 1 pair between its markers; at least %2 are needed to estimate a correlation.</source>
        <translation>データファイル &quot;%1&quot;: マーカーの間の組は 1 組だけです。相関を推定するには少なくとも %2 組が必要です。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="233"/>
        <source>The data file &quot;%1&quot;: the file changed while it was being read.</source>
        <translation>データファイル &quot;%1&quot;: 読んでいる間にファイルが変わりました。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="236"/>
        <source>The data file &quot;%1&quot;: it is a folder, not a file. Choose the data file itself, inside the folder.</source>
        <translation>データファイル &quot;%1&quot;: ファイルではなくフォルダーです。フォルダーの中のデータファイルそのものを選んでください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="239"/>
        <source>The data file &quot;%1&quot;, line 1: the file begins with a byte-order mark of %2, so its first line does not begin with &quot;/&quot; and is not taken as the start marker. Save the file as Shift-JIS (code page 932) text without a byte-order mark.</source>
        <translation>データファイル &quot;%1&quot; の 1 行目: ファイルが %2 のバイト順マークで始まっているため、最初の行は &quot;/&quot; で始まらず、開始マーカーとみなされません。ファイルをバイト順マークなしの Shift-JIS（コードページ 932）のテキストとして保存してください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="244"/>
        <source>The data file &quot;%1&quot;: the file is UTF-16 text (every other byte of its first lines is zero), not Shift-JIS (code page 932) text. Save the file as Shift-JIS (code page 932) text.</source>
        <translation>データファイル &quot;%1&quot;: ファイルは UTF-16 のテキストで（最初の行のバイトが 1 つおきに 0 です）、Shift-JIS（コードページ 932）のテキストではありません。ファイルを Shift-JIS（コードページ 932）のテキストとして保存してください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="249"/>
        <source>The data file &quot;%1&quot;: no start marker was found: the data must follow a line whose first character is &quot;/&quot;. Its lines look like a table: to read it as one, rename it to end in .csv or .tsv, choose &quot;CSV File&quot; in the open dialog, or run kestrane-batch with --format table.</source>
        <translation>データファイル &quot;%1&quot;: 開始マーカーが見つかりません。データは最初の文字が &quot;/&quot; の行の後に置いてください。このファイルの行は表のように見えます。表として読むには、名前の末尾を .csv か .tsv に変えるか、開くダイアログで &quot;CSV File&quot; を選ぶか、kestrane-batch を --format table を付けて実行してください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="256"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; is not a number: it holds full-width characters. Type numbers in half-width characters, as &quot;%4&quot;.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: &quot;%3&quot; は数値ではありません。全角文字が含まれています。数値は &quot;%4&quot; のように半角で入力してください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="260"/>
        <source>The data file &quot;%1&quot;, line %2: &quot;%3&quot; is a number too large to hold (beyond about 1.8e308). Values beyond about 1e154 cannot be analysed: divide the variable by a power of ten and read the results in that unit.</source>
        <translation>データファイル &quot;%1&quot; の %2 行目: &quot;%3&quot; は大きすぎて保持できない数値です（約 1.8e308 を超えています）。約 1e154 を超える値は分析できません。変数を 10 のべきで割り、結果をその単位で読んでください。</translation>
    </message>
    <message>
        <location filename="../analysis/DataError.cpp" line="265"/>
        <source>The data file &quot;%1&quot;: every data line looks like two numbers with decimal commas, such as &quot;%3&quot; and &quot;%4&quot; on line %2, but the decimal separator of the locale in force (%5) is the full stop, so the comma separates fields and line %2 is read as x = %6, y = %7. If the commas are decimal separators, run under a locale that has them, such as LC_NUMERIC=de_DE.UTF-8 with LC_ALL unset.</source>
        <translation>データファイル &quot;%1&quot;: どのデータ行も、%2 行目の &quot;%3&quot; と &quot;%4&quot; のように小数点にコンマを使った 2 つの数値に見えますが、現在のロケール（%5）の小数点はピリオドなので、コンマがフィールドを区切り、%2 行目は x = %6、y = %7 と読まれます。コンマが小数点であれば、小数点がコンマのロケールで実行してください（たとえば LC_ALL を設定せずに LC_NUMERIC=de_DE.UTF-8）。</translation>
    </message>
    <message>
        <location filename="Translations.cpp" line="120"/>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <location filename="Translations.cpp" line="124"/>
        <source>First lines left out: %1.</source>
        <translation>除いた最初の行: %1。</translation>
    </message>
    <message>
        <location filename="Translations.cpp" line="128"/>
        <source>Line left out: %1.</source>
        <translation>除いた行: %1。</translation>
    </message>
    <message>
        <location filename="Translations.cpp" line="130"/>
        <source>Lines left out: %1.</source>
        <translation>除いた行: %1。</translation>
    </message>
    <message>
        <location filename="Translations.cpp" line="137"/>
        <source>%1 %2</source>
        <translation>%1%2</translation>
    </message>
</context>
<context>
    <name>Kestrane::DensityWindow</name>
    <message>
        <location filename="../graphs/DensityWindow.cpp" line="250"/>
        <source>kw = &quot;%1&quot; holds full-width characters. Type the bandwidth in half-width characters, as %2, and press ReDraw.</source>
        <translation>kw = &quot;%1&quot; には全角文字が含まれています。平滑化の幅を %2 のように半角で入力して ReDraw を押してください。</translation>
    </message>
    <message>
        <location filename="../graphs/DensityWindow.cpp" line="255"/>
        <source>kw = &quot;%1&quot; is not a bandwidth. Enter a number greater than zero, such as %2, and press ReDraw.</source>
        <translation>kw = &quot;%1&quot; は平滑化の幅ではありません。%2 のように 0 より大きい数を入力して ReDraw を押してください。</translation>
    </message>
    <message>
        <location filename="../graphs/DensityWindow.cpp" line="377"/>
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
    <name>Kestrane::MyForm</name>
    <message>
        <location filename="../app/MyForm.cpp" line="130"/>
        <source>Summary</source>
        <translation>要約</translation>
    </message>
    <message>
        <location filename="../app/MyForm.cpp" line="392"/>
        <source>%1 could not be saved completely: %2</source>
        <translation>%1 を完全には保存できませんでした: %2</translation>
    </message>
</context>
<context>
    <name>Kestrane::Pictures</name>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="10"/>
        <source>%1: %2 iterations of the main run</source>
        <translation>%1: 本実行の %2 回の反復</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="11"/>
        <source>%1: %2 iterations</source>
        <translation>%1: %2 回の反復</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="12"/>
        <source>iteration</source>
        <translation>反復</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="13"/>
        <source>data: %1 pairs, 50% and 95% ellipses at the posterior mean</source>
        <translation>データ: %1 組、事後平均での 50% と 95% の楕円</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="16"/>
        <source>%1 pairs, 50% and 95% ellipses at the posterior mean</source>
        <translation>%1 組、事後平均での 50% と 95% の楕円</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="17"/>
        <source>data: %1 pairs</source>
        <translation>データ: %1 組</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="18"/>
        <source>data</source>
        <translation>データ</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="19"/>
        <source>Posterior densities and traces</source>
        <translation>事後密度とトレース</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="20"/>
        <source>Posterior pairs</source>
        <translation>事後分布の組</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="21"/>
        <source>chain %1</source>
        <translation>連鎖 %1</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="22"/>
        <source>chains %1</source>
        <translation>連鎖 %1</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="23"/>
        <source>%1 of %2 draws in each pair&apos;s panel</source>
        <translation>各パネルに %2 個の抽出値のうち %1 個</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="24"/>
        <source>%1 of %2 draws</source>
        <translation>%2 個のうち %1 個</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="25"/>
        <source>draws (kernel)</source>
        <translation>抽出値（カーネル）</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="26"/>
        <source>exact posterior</source>
        <translation>厳密な事後分布</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="27"/>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="28"/>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="29"/>
        <source>posterior density</source>
        <translation>事後密度</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="30"/>
        <source>median %1</source>
        <translation>中央値 %1</translation>
    </message>
    <message>
        <location filename="../graphs/PictureWords.cpp" line="31"/>
        <source>prior</source>
        <translation>事前分布</translation>
    </message>
</context>
<context>
    <name>Kestrane::ReportWriter</name>
    <message>
        <location filename="../report/ReportWriter.cpp" line="39"/>
        <source>cannot create the report file %1: %2</source>
        <translation>結果ファイル %1 を作成できません: %2</translation>
    </message>
    <message>
        <location filename="../report/ReportWriter.cpp" line="41"/>
        <source>cannot create the report file %1: another run is writing this report now. Wait until it has finished, or choose another name for the report.</source>
        <translation>結果ファイル %1 を作成できません: 別の実行がいまこの結果ファイルに書き込んでいます。それが終わるまで待つか、結果ファイルに別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../report/ReportWriter.cpp" line="46"/>
        <source>cannot write the report file %1: %2</source>
        <translation>結果ファイル %1 に書き込めません: %2</translation>
    </message>
</context>
<context>
    <name>Kestrane::RunSummary</name>
    <message>
        <location filename="../batch/RunSummary.cpp" line="202"/>
        <source>chain</source>
        <translation>連鎖</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="205"/>
        <source>stages</source>
        <translation>段階数</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="204"/>
        <source>Acceptance rates of each chain&apos;s main run:</source>
        <translation>各連鎖の本実行の採択率:</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="208"/>
        <source>Proposal widths of each chain:</source>
        <translation>各連鎖の提案幅:</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="234"/>
        <source>very strong evidence of a correlation</source>
        <translation>相関があることの非常に強い証拠です</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="235"/>
        <source>very strong evidence of no correlation</source>
        <translation>相関がないことの非常に強い証拠です</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="236"/>
        <source>strong evidence of a correlation</source>
        <translation>相関があることの強い証拠です</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="237"/>
        <source>strong evidence of no correlation</source>
        <translation>相関がないことの強い証拠です</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="238"/>
        <source>positive evidence of a correlation</source>
        <translation>相関があることの肯定的な証拠です</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="239"/>
        <source>positive evidence of no correlation</source>
        <translation>相関がないことの肯定的な証拠です</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="241"/>
        <source>evidence of a correlation barely worth mentioning</source>
        <translation>相関があることの、ほとんど言及に値しない証拠です</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="242"/>
        <source>evidence of no correlation barely worth mentioning</source>
        <translation>相関がないことの、ほとんど言及に値しない証拠です</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="258"/>
        <source>P(%1) = %2 (MCSE %3), P(%4) = %5 (MCSE %6).</source>
        <translation>P(%1) = %2（MCSE %3）、P(%4) = %5（MCSE %6）。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="275"/>
        <source>Exact posterior of rho: mean %1, median %2, 95% interval %3 to %4, P(rho &gt; 0) = %5.</source>
        <translation>rho の厳密な事後分布: 平均 %1、中央値 %2、95% 区間 %3 ～ %4、P(rho &gt; 0) = %5。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="280"/>
        <source>The draws&apos; median of rho lies %1 MCSE from the exact median.</source>
        <translation>標本の rho の中央値は、厳密な中央値から %1 MCSE 離れています。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="284"/>
        <source>Bayes factor of rho != 0 against rho = 0: %1 (log %2), %3.</source>
        <translation>rho = 0 に対する rho != 0 のベイズ因子: %1（対数 %2）。%3。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="506"/>
        <source>Kestrane %1: %2 tuning stage of %3 iterations, then a main run of %4; generator %5, tuning stream %6, main stream %7.</source>
        <translation>Kestrane %1: %3 回の調整段階を %2 回、続いて %4 回の本実行。生成器 %5、調整段階のストリーム %6、本実行のストリーム %7。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="511"/>
        <source>Kestrane %1: %2 tuning stages of %3 iterations, then a main run of %4; generator %5, tuning streams %6, main stream %7.</source>
        <translation>Kestrane %1: %3 回の調整段階を %2 回、続いて %4 回の本実行。生成器 %5、調整段階のストリーム %6、本実行のストリーム %7。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="518"/>
        <source>Rows left out for a missing x or y: %1. %2</source>
        <translation>x か y が欠けていて除いた行: %1 行。%2</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="542"/>
        <source>mean</source>
        <translation>平均</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="543"/>
        <source>sd</source>
        <translation>標準偏差</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="544"/>
        <source>hpd95_lo</source>
        <translation>HPD95下限</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="545"/>
        <source>hpd95_hi</source>
        <translation>HPD95上限</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="548"/>
        <source>ess_bulk</source>
        <translation>バルクESS</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="549"/>
        <source>ess_tail</source>
        <translation>テールESS</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="550"/>
        <source>mcse_mean</source>
        <translation>MCSE平均</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="551"/>
        <source>mcse_50%</source>
        <translation>MCSE50%</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="552"/>
        <source>mcse_2.5%</source>
        <translation>MCSE2.5%</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="553"/>
        <source>mcse_97.5%</source>
        <translation>MCSE97.5%</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="554"/>
        <source>accept</source>
        <translation>採択率</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="555"/>
        <source>width</source>
        <translation>提案幅</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="589"/>
        <source>  %1: chain %2, mean %3 SE from the others&apos;; R-hat %4 without it</source>
        <translation>  %1: 連鎖 %2、平均が他の連鎖から %3 SE、除くと R-hat %4</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="601"/>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="604"/>
        <source>R-hat %1</source>
        <translation>R-hat %1</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="607"/>
        <source>bulk ESS %1</source>
        <translation>バルク ESS %1</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="609"/>
        <source>tail ESS %1</source>
        <translation>テール ESS %1</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="610"/>
        <source>  %1: %2</source>
        <translation>  %1: %2</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="616"/>
        <source>Verdict: R-hat below %1 and bulk and tail ESS above %2 for every parameter, and no chain disagrees with the others; the %3 chains are long enough for these figures.</source>
        <translation>判定: どのパラメータも R-hat が %1 未満、バルク ESS とテール ESS が %2 を超え、他と食い違う連鎖もありません。%3 本の連鎖はこれらの数値に十分な長さです。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="621"/>
        <source>Verdict: R-hat below %1 and bulk and tail ESS above %2 for every parameter; the chain is long enough for these figures.</source>
        <translation>判定: どのパラメータも R-hat が %1 未満、バルク ESS とテール ESS が %2 を超えています。この連鎖はこれらの数値に十分な長さです。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="628"/>
        <source>Verdict: R-hat below %1 and bulk and tail ESS above %2 for every parameter, but not every chain agrees with the others.</source>
        <translation>判定: どのパラメータも R-hat が %1 未満、バルク ESS とテール ESS が %2 を超えていますが、他と食い違う連鎖があります。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="633"/>
        <source>Verdict: these fall short of R-hat below %1 and bulk and tail ESS above %2:</source>
        <translation>判定: 次のパラメータは R-hat %1 未満、バルク・テール ESS %2 超に届きません:</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="641"/>
        <source>Do not trust its figures to the digits shown.</source>
        <translation>その数値を表示された桁まで信用しないでください。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="643"/>
        <source>Do not trust their figures to the digits shown.</source>
        <translation>それらの数値を表示された桁まで信用しないでください。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="651"/>
        <source>This chain disagrees with the others:</source>
        <translation>次の連鎖は他の連鎖と食い違っています:</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="652"/>
        <source>These chains disagree with the others:</source>
        <translation>次の連鎖は他の連鎖と食い違っています:</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="657"/>
        <source>Look at its trace before you trust the figures over all chains.</source>
        <translation>全連鎖をまとめた数値を信用する前に、その連鎖のトレースを確かめてください。</translation>
    </message>
    <message>
        <location filename="../batch/RunSummary.cpp" line="660"/>
        <source>Look at their traces before you trust the figures over all chains.</source>
        <translation>全連鎖をまとめた数値を信用する前に、それらの連鎖のトレースを確かめてください。</translation>
    </message>
</context>
<context>
    <name>Kestrane::SummaryWindow</name>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="79"/>
        <source>Summary</source>
        <translation>要約</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="83"/>
        <source>Save CSV...</source>
        <translation>CSV を保存...</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="170"/>
        <source>Save the summary as</source>
        <translation>要約の保存先</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="179"/>
        <source>%1 could not be saved: %2.</source>
        <translation>%1 を保存できませんでした: %2。</translation>
    </message>
</context>
<context>
    <name>kestrane-batch</name>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="360"/>
        <source>%1 needs a value</source>
        <translation>%1 には値が必要です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="109"/>
        <source>unknown parameter &quot;%1&quot; in --density (use mu1, mu2, sigma1, sigma2, rho)</source>
        <translation>--density に不明なパラメータ &quot;%1&quot; があります（mu1、mu2、sigma1、sigma2、rho を使ってください）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="76"/>
        <source>unknown format &quot;%1&quot; in --format (use marker or table)</source>
        <translation>--format に不明な形式 &quot;%1&quot; があります（marker または table を使ってください）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="91"/>
        <source>--columns needs two columns, x and y, such as --columns 2,3 or --columns height,weight, not &quot;%1&quot;</source>
        <translation>--columns には &quot;%1&quot; ではなく、--columns 2,3 や --columns height,weight のように x と y の 2 つの列が必要です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="59"/>
        <source>--size needs WIDTHxHEIGHT in pixels, such as 800x600, not &quot;%1&quot;</source>
        <translation>--size には &quot;%1&quot; ではなく、800x600 のようにピクセル単位の 幅x高さ が必要です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="65"/>
        <source>--size %1 is %2 pixels; a picture may have at most %3 pixels, such as 8192x8192</source>
        <translation>--size %1 は %2 ピクセルです。図は 8192x8192 のように最大 %3 ピクセルまでです</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="127"/>
        <source>--chains needs a whole number of chains from 1 to %1, not &quot;%2&quot;</source>
        <translation>--chains には 1 から %1 までのチェーンの数（整数）が必要です。&quot;%2&quot; は使えません</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="173"/>
        <source>--figure-size needs WIDTHxHEIGHT and a unit, cm, in or px, such as 8.5x6cm, not &quot;%1&quot;</source>
        <translation>--figure-size には 幅x高さ と単位（cm、in、px のいずれか）が必要です（例: 8.5x6cm）。&quot;%1&quot; は使えません</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="183"/>
        <source>--dpi needs a whole number of pixels to the inch from %1 to %2, not &quot;%3&quot;</source>
        <translation>--dpi には 1 インチあたりのピクセル数（%1 から %2 までの整数）が必要です。&quot;%3&quot; は使えません</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="208"/>
        <source>read DATA as marker text (marker) or as a CSV or TSV table
(table); by default a name ending in .csv or .tsv is a table</source>
        <translation>DATA をマーカー形式のテキスト（marker）または CSV・TSV の表
（table）として読みます。既定では .csv または .tsv で終わる
名前のファイルが表です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="213"/>
        <source>the table&apos;s columns of x and y, by header name or 1-based
number; by default its first two columns of numbers</source>
        <translation>表の x と y の列を、見出しの名前か 1 から数えた番号で指定
します。既定では最初の 2 つの数値の列です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="217"/>
        <source>append one density block per name, in order, at the default
bandwidth; LIST is comma-separated names of mu1, mu2,
sigma1 (or sgm1), sigma2 (or sgm2) and rho</source>
        <translation>名前ごとに密度ブロックを既定の幅で順に追加します。LIST は
mu1、mu2、sigma1（または sgm1）、sigma2（または sgm2）、rho
の名前をコンマで区切ったものです</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="222"/>
        <source>run N chains (1 to 64, default 1), the others from dispersed
starts; the report comes from the first alone, the summary
from them all, and the draws file holds every chain</source>
        <translation>N 本のチェーンを実行します（1 から 64、既定は 1）。
2 本目以降は散らばった初期値から始めます。結果ファイルは
1 本目だけから、要約は全チェーンから作ります。抽出値の
ファイルには全チェーンが入ります</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="228"/>
        <source>also write the main run&apos;s draws in chain order as CSV</source>
        <translation>本計算の抽出値をチェーンの順に CSV でも書き出します</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="231"/>
        <source>also write the main run&apos;s diagnostics (ESS, R-hat, MCSE,
shortest 95% interval) and settings as CSV; with -, to
standard output, as a table with a verdict on a terminal</source>
        <translation>本計算の診断（ESS、R-hat、MCSE、最短 95% 区間）と設定を
CSV でも書き出します。- なら標準出力に、端末では判定付きの
表として書きます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="241"/>
        <source>the pictures&apos; size in pixels (default: the density
windows&apos; maximised picture size)</source>
        <translation>図の大きさ（ピクセル。既定は密度ウィンドウを最大化したときの
図の大きさ）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="245"/>
        <source>the figures&apos; size: WIDTHxHEIGHT and a unit, cm, in or px
(default 8.5x6cm, a journal&apos;s column)</source>
        <translation>論文用の図の大きさ: 幅x高さ と単位（cm、in、px）
（既定 8.5x6cm、学術誌の 1 段幅）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="249"/>
        <source>the figures&apos; pixels to the inch (72 to 2400, default 300)</source>
        <translation>論文用の図の解像度（ppi、72 から 2400、既定 300）</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="251"/>
        <source>show the program&apos;s version</source>
        <translation>プログラムの版を表示します</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="253"/>
        <source>show this text</source>
        <translation>この説明を表示します</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="295"/>
        <source>--figure-size and --dpi apply to --plots only</source>
        <translation>--figure-size と --dpi は --plots と一緒にだけ使えます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="300"/>
        <source>The figures would be %1x%2 pixels; each way they need %3 to %4, and %5 pixels at most in all</source>
        <translation>図は %1x%2 ピクセルになります。縦横それぞれ %3 から %4 ピクセル、合計 %5 ピクセル以下でなければなりません</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="352"/>
        <source>unknown option %1</source>
        <translation>不明なオプション %1</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="369"/>
        <source>DATA and REPORT are needed</source>
        <translation>DATA と REPORT が必要です</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="370"/>
        <source>too many arguments</source>
        <translation>引数が多すぎます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="382"/>
        <source>usage:</source>
        <translation>使い方:</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="407"/>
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
        <location filename="../batch/BatchOptions.cpp" line="432"/>
        <source>Exit status: 0 done, 1 data file refused, 2 bad usage, 3 a file could not be written,
4 the tuning stages did not settle (the report holds their blocks).
</source>
        <translation>終了ステータス: 0 完了、1 データファイルを拒否、2 使い方の誤り、3 ファイルを
書けなかった、4 調整段階が収束しなかった（結果ファイルにはその段階のブロックが
残ります）。
</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="293"/>
        <source>--size applies to --plots only</source>
        <translation>--size は --plots とともにだけ使えます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="236"/>
        <source>also draw the five density pictures, a trace per
parameter, an overview and a figure for a paper per
parameter into the folder DIR, as PNG, SVG and PDF</source>
        <translation>5 つの密度の図、パラメータごとのトレース、概観、パラメータ
ごとの論文用の図も PNG、SVG、PDF でフォルダー DIR に描きます</translation>
    </message>
    <message>
        <location filename="../batch/BatchOptions.cpp" line="307"/>
        <source>--columns applies to a table only (a .csv or .tsv file, or --format table)</source>
        <translation>--columns は表（.csv または .tsv のファイル、または --format table）にだけ使えます</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="163"/>
        <source>The data file &quot;%1&quot; has %2 columns of numbers (%3), so which two are x and y is not clear; name them with --columns, such as %4.</source>
        <translation>データファイル &quot;%1&quot; には数値の列が %2 列（%3）あり、どの 2 列が x と y か決められません。--columns で指定してください（例: %4）。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="175"/>
        <source>The data file &quot;%1&quot; has no header row: x and y are its columns %2 and %3.</source>
        <translation>データファイル &quot;%1&quot; には見出し行がありません。x と y は %2 列目と %3 列目です。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="181"/>
        <source>The data file &quot;%1&quot;: x and y are its columns &quot;%2&quot; and &quot;%3&quot;.</source>
        <translation>データファイル &quot;%1&quot;: x と y は列 &quot;%2&quot; と &quot;%3&quot; です。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="187"/>
        <source>Column %1 holds row numbers (it has no name, or 1, 2, 3, ... in order) and was left out.</source>
        <translation>%1 列目は行番号（名前がないか、1, 2, 3, ... と順に並ぶ列）とみなし、使いませんでした。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="547"/>
        <source>--plots is not available here</source>
        <translation>ここでは --plots は使えません</translation>
    </message>
    <message>
        <location filename="../app/SummaryWindow.cpp" line="152"/>
        <location filename="../batch/BatchTool.cpp" line="317"/>
        <source>The summary file &quot;%1&quot; is the data file, the report or the draws file; writing the summary would destroy it. Choose another name for the summary.</source>
        <translation>要約のファイル &quot;%1&quot; はデータファイル、レポート、または抽出値のファイルです。要約を書くとそのファイルが失われます。要約のファイルには別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="355"/>
        <source>The draws file &quot;%1&quot; cannot be written: %2.</source>
        <translation>抽出値のファイル &quot;%1&quot; に書き込めません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="361"/>
        <source>The summary file &quot;%1&quot; cannot be written: %2.</source>
        <translation>要約のファイル &quot;%1&quot; に書き込めません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="365"/>
        <source>The pictures folder &quot;%1&quot; cannot be made: %2.</source>
        <translation>図のフォルダー &quot;%1&quot; を作れません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="485"/>
        <source>Chain %1 was stopped after %2 tuning stages: its proposal widths did not settle. The report, from chain 1 alone, is complete; nothing else was written.</source>
        <translation>チェーン %1 は調整段階を %2 回行っても提案分布の幅が定まらなかったため、止めました。チェーン 1 だけから作った結果ファイルは完全ですが、ほかには何も書いていません。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="497"/>
        <source>The draws file &quot;%1&quot; could not be written completely: %2.</source>
        <translation>抽出値のファイル &quot;%1&quot; を完全には書き込めませんでした: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="431"/>
        <source>The summary file &quot;%1&quot; could not be written completely: %2.</source>
        <translation>要約のファイル &quot;%1&quot; を完全には書き込めませんでした: %2。</translation>
    </message>
    <message>
        <location filename="../batch/BatchTool.cpp" line="473"/>
        <source>The draws of %1 do not vary; no density block was written for it.</source>
        <translation>%1 の抽出値にばらつきがないため、その密度ブロックは書きませんでした。</translation>
    </message>
    <message>
        <location filename="../batch/ReplacingFile.cpp" line="65"/>
        <source>The draws file &quot;%1&quot; is the data file itself; writing the draws would destroy the data. Choose another name for the draws.</source>
        <translation>抽出値のファイル &quot;%1&quot; はデータファイルそのものです。抽出値を書くとデータが失われます。抽出値のファイルには別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/ReplacingFile.cpp" line="73"/>
        <source>The draws file &quot;%1&quot; is the report file; the draws and the report cannot share one file. Choose another name for the draws.</source>
        <translation>抽出値のファイル &quot;%1&quot; は結果ファイルです。抽出値と結果は 1 つのファイルを共有できません。抽出値のファイルには別の名前を選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/ReplacingFile.cpp" line="115"/>
        <source>The picture &quot;%1&quot; is the data file &quot;%2&quot;; drawing the pictures would destroy the data. Choose another folder for the pictures.</source>
        <translation>図 &quot;%1&quot; はデータファイル &quot;%2&quot; です。図を描くとデータが失われます。図には別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/ReplacingFile.cpp" line="118"/>
        <source>The picture &quot;%1&quot; is the report &quot;%2&quot;; the pictures and the report cannot share one file. Choose another folder for the pictures.</source>
        <translation>図 &quot;%1&quot; は結果ファイル &quot;%2&quot; です。図と結果は 1 つのファイルを共有できません。図には別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/ReplacingFile.cpp" line="122"/>
        <source>The picture &quot;%1&quot; is the draws file &quot;%2&quot;; the pictures and the draws cannot share one file. Choose another folder for the pictures.</source>
        <translation>図 &quot;%1&quot; は抽出値のファイル &quot;%2&quot; です。図と抽出値は 1 つのファイルを共有できません。図には別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/ReplacingFile.cpp" line="126"/>
        <source>The picture &quot;%1&quot; is the summary file &quot;%2&quot;; the pictures and the summary cannot share one file. Choose another folder for the pictures.</source>
        <translation>図 &quot;%1&quot; は要約のファイル &quot;%2&quot; です。図と要約は 1 つのファイルを共有できません。図には別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <location filename="../batch/ReplacingFile.cpp" line="441"/>
        <source>Standard output cannot be written: %1.</source>
        <translation>標準出力に書き込めません: %1。</translation>
    </message>
    <message>
        <location filename="../batch/PlotWriter.cpp" line="63"/>
        <source>The picture &quot;%1&quot; cannot be written: %2.</source>
        <translation>図 &quot;%1&quot; を書き込めません: %2。</translation>
    </message>
    <message>
        <location filename="../batch/PlotModule.cpp" line="31"/>
        <source>the picture module &quot;%1&quot; cannot be loaded: %2</source>
        <translation>図のモジュール &quot;%1&quot; を読み込めません: %2</translation>
    </message>
</context>
</TS>
