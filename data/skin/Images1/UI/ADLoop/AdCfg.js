{"CN": ["1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"], "Defualt": ["0.jpg"]}
